#pragma once
// The kinds of click action and the packed form of one action entry, shared by the
// event list, the action palette and the action editor.
#include <QString>
#include <QStringList>

// The ten kinds in palette order; the number is the palette tag.
enum class ActionKind {
    SendMail = 1,
    ExitProgram,
    Delay,
    MessageBox,
    OpenFile,
    OpenFolder,
    SubmitData,
    BrowseWeb,
    PlayMedia,
    JumpToPage
};
inline constexpr int kActionKindCount = 10;

// Name of kind tag 1..10 ("发送邮件" ...); empty for any other number.
QString ActionKindName(int tag);
// Tag 1..10 of a kind name; 0 for any other text.
int ActionKindFromName(const QString& name);

// One action: the kind name and its parameters in field order.
struct ActionEntry {
    QString kind;
    QStringList parameters;

    QString Encode() const;
};

// The text a row of the event list shows for an entry: its first field, or the
// empty text for an entry without fields.
QString ActionRowText(const QString& entry);
