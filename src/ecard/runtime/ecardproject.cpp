/*
 * Moves an electronic card between the designer and its project file. Capture reads the card
 * surface, the window choices, gWindowShape and each record of gComponents into an ECardSnapshot.
 * Apply does the reverse: it puts the window row back and, for each component row, clones a
 * prototype control and appends a record to gComponents. A table of capture and apply function
 * pairs, one per component kind, packs each kind's own values into a row's text and byte fields
 * and reads them back. Saving checks the stored size before building the container, and opening
 * ends by building the card from the snapshot and handing memory back to the system.
 */
#include "ecard/runtime/ecardproject.h"

#include <malloc.h>

#include <QDialog>
#include <QDir>
#include <QFrame>
#include <algorithm>
#include <memory>

#include "ecard/card/cardsurface.h"
#include "ecard/card/designedcard.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/componentrecord.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/packedlist.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "shell/loadedwindows.h"
#include "shell/projectfiles.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {

QString Num(int value)
{
    return QString::number(value);
}

// Clamps a stored or captured size into 1..500 points, so a stored 0 or a non-numeric part becomes
// 1 and 900 becomes 500 before it reaches setPointSize.
int FontPoints(int size)
{
    return qBound(1, size, 500);
}

// The items of a decoded list, "" past its end.
struct Items {
    // Positions are 1-based like the field lists described in the layouts below; Text(0) or a
    // position past the end gives an empty text, and Flag of that is false because only "真" is
    // true.
    QStringList list;
    QString Text(int n) const { return n >= 1 && n <= list.size() ? list[n - 1] : QString(); }
    int Number(int n) const { return LeadingInteger(Text(n)); }
    bool Flag(int n) const { return FlagFromText(Text(n)); }
};

// Starts from the control's current font, so an empty stored face keeps the current family. The
// flag parameters come in the order bold, italic, strikeout, underline, whatever order a kind
// stores them in.
QFont ReadFont(const QFont& base, const QString& face, int size, bool bold, bool italic, bool strikeout, bool underline)
{
    QFont f = base;
    if (!face.isEmpty())
        f.setFamily(face);
    f.setPointSize(FontPoints(size));
    f.setBold(bold);
    f.setItalic(italic);
    f.setStrikeOut(strikeout);
    f.setUnderline(underline);
    return f;
}

// A stored position as a rectangle. Each number is held inside the designer's bounds
// before the rectangle is built: QRect keeps right = left + width - 1, which would
// overflow for the numbers a file may hold.
QRect StoredRect(const std::array<int32_t, 4>& p)
{
    const auto place = [](int64_t v) { return int(std::clamp<int64_t>(v, -kPlaceBound, kPlaceBound)); };
    const auto side = [](int64_t v) { return int(std::clamp<int64_t>(v, 0, kSideBound)); };
    // The side clamp keeps width and height at 0 or more, so a stored width of -5 gives an empty
    // rectangle rather than a negative one.
    return QRect(place(p[0]), place(p[1]), side(p[2]), side(p[3]));
}

// What a component row holds, by kind: capture fills the row's two value fields from
// the control and the record; apply puts them back.
struct KindLayout {
    // Capture also gets the record because the graphic button keeps its font, text colour and
    // three face images in the record rather than in the control.
    void (*capture)(const ComponentControl& control, const CardComponent& record, ECardRow& row);
    void (*apply)(const ECardRow& row, ComponentControl& control, CardComponent& record);
};

// Indexed by kind number minus one through LayoutOf, so entry n must describe kind n. The
// static_casts inside rely on the control having been made for the same kind that selected the
// entry.
const KindLayout kLayouts[kKindCount] = {
    // 1 picture: the tag and the picture bytes, not packed.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         row.texts = c.Tag();
         row.bytes = static_cast<const PictureBoxControl&>(c).Picture();
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         c.SetTag(row.texts);
         static_cast<PictureBoxControl&>(c).SetPicture(row.bytes);
     }},
    // 2 label: face, strikeout, underline, bold, italic, size, caption, colour.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         const auto& label = static_cast<const TextLabelControl&>(c);
         const QFont f = c.font();
         row.texts =
             EncodeFieldList({f.family(), FlagText(f.strikeOut()), FlagText(f.underline()), FlagText(f.bold()),
                              FlagText(f.italic()), Num(f.pointSize()), label.Caption(), Num(label.TextColour())});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         // These positions mirror the order written above: face 1, strikeout 2, underline 3, bold
         // 4, italic 5, size 6. Changing one side without the other shifts every value.
         c.setFont(ReadFont(c.font(), t.Text(1), t.Number(6), t.Flag(4), t.Flag(5), t.Flag(2), t.Flag(3)));
         auto& label = static_cast<TextLabelControl&>(c);
         label.SetCaption(t.Text(7));
         label.SetTextColour(t.Number(8));
     }},
    // 3 media: display mode, the setting (autoplay word and path).
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         row.texts = EncodeFieldList({static_cast<const MediaPlayerControl&>(c).DisplayMode(), c.Tag()});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         static_cast<MediaPlayerControl&>(c).SetDisplayMode(t.Text(1));
         c.SetTag(t.Text(2));
     }},
    // 4 button: caption, face, size, bold, italic, strikeout, underline.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         const QFont f = c.font();
         row.texts = EncodeFieldList({static_cast<const ButtonControl&>(c).Caption(), f.family(), Num(f.pointSize()),
                                      FlagText(f.bold()), FlagText(f.italic()), FlagText(f.strikeOut()),
                                      FlagText(f.underline())});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         static_cast<ButtonControl&>(c).SetCaption(t.Text(1));
         c.setFont(ReadFont(c.font(), t.Text(2), t.Number(3), t.Flag(4), t.Flag(5), t.Flag(6), t.Flag(7)));
     }},
    // 5 edit box: multi-line, content, scroll bars.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         const auto& box = static_cast<const EditBoxControl&>(c);
         row.texts = EncodeFieldList({FlagText(box.MultiLine()), box.Content(), Num(box.ScrollBars())});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         auto& box = static_cast<EditBoxControl&>(c);
         box.SetMultiLine(t.Flag(1));
         box.SetContent(t.Text(2));
         // Scroll bars are held to 0..3, so a stored 7 becomes 3 and a negative value becomes 0.
         box.SetScrollBars(qBound(0, t.Number(3), 3));
     }},
    // 6 shape box: shape, fill, line colour, effect, line width, line style.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         const auto& s = static_cast<const ShapeBoxControl&>(c);
         row.texts = EncodeFieldList({Num(s.Shape()), Num(s.FillColour()), Num(s.LineColour()), Num(s.LineEffect()),
                                      Num(s.LineWidth()), Num(s.LineStyle())});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         auto& s = static_cast<ShapeBoxControl&>(c);
         // A kind outside the three samples stays as stored: the properties dialog
         // opens it with no sample chosen and keeps it.
         s.SetShape(t.Number(1));
         s.SetFillColour(t.Number(2));
         s.SetLineColour(t.Number(3));
         // Effect, width and style are each clamped into the ranges the control takes; a stored
         // line width of 250 becomes 100.
         s.SetLineEffect(qBound(0, t.Number(4), 2));
         s.SetLineWidth(qBound(0, t.Number(5), 100));
         s.SetLineStyle(qBound(0, t.Number(6), 5));
     }},
    // 7 hyperlink: title, colours, size, link kind, then the mail target (kind 0) or
    // the address.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) {
         const auto& h = static_cast<const HyperlinkControl&>(c);
         // Only one link target is stored, chosen by the link kind: the mail target for kind 0,
         // the address otherwise.
         row.texts = EncodeFieldList({h.Title(), Num(h.TextColour()), Num(h.BackColour()), Num(h.FontSize()),
                                      Num(h.LinkKind()), h.LinkKind() == 0 ? h.MailTarget() : h.Url()});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) {
         const Items t{UnpackFieldList(row.texts)};
         auto& h = static_cast<HyperlinkControl&>(c);
         h.SetTitle(t.Text(1));
         h.SetTextColour(t.Number(2));
         h.SetBackColour(t.Number(3));
         h.SetFontSize(FontPoints(t.Number(4)));
         // The kind is set first and then read back from the control, so the sixth item goes to
         // the target that matches the kind the control now holds.
         h.SetLinkKind(t.Number(5));
         if (h.LinkKind() == 0)
             h.SetMailTarget(t.Text(6));
         else
             h.SetUrl(t.Text(6));
     }},
    // 8 browser: the start address, not packed.
    {[](const ComponentControl& c, const CardComponent&, ECardRow& row) { row.texts = c.Tag(); },
     [](const ECardRow& row, ComponentControl& c, CardComponent&) { c.SetTag(row.texts); }},
    // 9 graphic button: title and the record's font and colour; six pictures.
    {[](const ComponentControl& c, const CardComponent& r, ECardRow& row) {
         const auto& g = static_cast<const GraphicButtonControl&>(c);
         // The title comes from the control's tag, while the font and colour come from the record,
         // not from the control's own font.
         row.texts =
             EncodeFieldList({c.Tag(), r.font.face, FlagText(r.font.strikeout), FlagText(r.font.underline),
                              FlagText(r.font.bold), FlagText(r.font.italic), Num(r.textColour), Num(r.font.size)});
         // The six images are stored in a fixed order: the record's three faces, then the
         // control's normal, hot and pressed pictures.
         row.bytes = EncodeByteList(
             {r.normalFace, r.hotFace, r.pressedFace, g.NormalPicture(), g.HotPicture(), g.PressedPicture()});
     },
     [](const ECardRow& row, ComponentControl& c, CardComponent& r) {
         const Items t{UnpackFieldList(row.texts)};
         c.SetTag(t.Text(1));
         r.font.face = t.Text(2);
         r.font.strikeout = t.Flag(3);
         r.font.underline = t.Flag(4);
         r.font.bold = t.Flag(5);
         r.font.italic = t.Flag(6);
         r.textColour = t.Number(7);
         r.font.size = FontPoints(t.Number(8));
         QList<QByteArray> pictures = UnpackByteList(row.bytes);
         // Pads a short or empty list with empty byte arrays and drops any extra items, so indexes
         // 0..5 below always exist.
         pictures.resize(6);
         r.normalFace = pictures[0];
         r.hotFace = pictures[1];
         r.pressedFace = pictures[2];
         static_cast<GraphicButtonControl&>(c).SetPictures(pictures[3], pictures[4], pictures[5]);
     }},
};

const KindLayout* LayoutOf(const QString& kindCode)
{
    const int kind = KindNumberFromCode(kindCode);
    // Any kind number outside 1..kKindCount gives no layout, so callers skip the kind's own values
    // and its control.
    return kind >= 1 && kind <= kKindCount ? &kLayouts[kind - 1] : nullptr;
}

ECardRow CaptureComponent(const CardComponent& c)
{
    ECardRow row;
    row.category = c.kind;
    row.name = c.name;
    row.serialId = c.serialId;
    row.layer = c.page;
    row.visible = c.visible;
    row.actions = c.actions;
    // This default stays when the kind has no layout or the record has no control; texts and bytes
    // then stay empty as well.
    row.position = QStringLiteral("0;0;0;0");
    const ComponentControl* control = c.Control();
    const KindLayout* layout = LayoutOf(c.kind);
    if (layout && control) {
        const QRect r = control->Rect();
        row.position = PositionText(r.left(), r.top(), r.width(), r.height());
        layout->capture(*control, c, row);
    }
    return row;
}

// Puts the window row on the surface and gWindowShape; the choices read, those of
// current where the row leaves them out.
CardWindowChoices ApplyWindowRow(CardSurfaceWindow& surface, const ECardRow& row, const CardWindowChoices& current)
{
    const std::array<int32_t, 4> position = PositionFromText(row.position);
    // Only width and height are used here; the left and top parts of the window row's position are
    // ignored.
    surface.SetOuterSize(QSize(position[2], position[3]));

    QStringList texts = UnpackFieldList(row.texts);
    if (!texts.isEmpty())
        texts.removeLast(); // the part after the last end
    const int present = int(qMin<qsizetype>(texts.size(), 10));
    const Items t{texts.mid(0, present)};
    if (present >= 1)
        surface.SetTitle(t.Text(1));
    if (present >= 2)
        surface.SetBackgroundMode(qBound(0, t.Number(2), 2));
    if (present >= 3)
        surface.SetControlBox(t.Flag(3));
    if (present >= 4)
        surface.SetMinimiseBox(t.Flag(4));
    // The border is on only when the stored value is exactly 2, matching the 2 or 0 that capture
    // writes.
    if (present >= 5)
        surface.SetBorder(t.Number(5) == 2);
    // Keeps only the low 24 bits, so 0x01FFFFFF reads as 0xFFFFFF.
    if (present >= 6)
        surface.SetBackgroundColour(t.Number(6) & 0xFFFFFF);
    // Starts from the current choices, so any setting the row leaves out keeps its present value.
    // The window shape settings are written to gWindowShape directly instead.
    CardWindowChoices choices = current;
    if (present >= 7)
        choices.windowKind = qBound(0, t.Number(7), 2);
    if (present >= 8)
        gWindowShape.transparentColour = t.Number(8) & 0xFFFFFF;
    if (present >= 9)
        gWindowShape.enabled = t.Flag(9) ? 1 : 0;
    if (present >= 10)
        choices.shapeIndex = qMax(0, t.Number(10));
    // The page count is read from the window row's actions field and clamped to 1..kMostCardPages,
    // so the card always has at least one page.
    choices.pageCount = qBound(1, LeadingInteger(row.actions), kMostCardPages);

    QList<QByteArray> pictures = UnpackByteList(row.bytes);
    // The byte list carries the same trailing part as the text list. After it is removed, item 1
    // is the background picture and item 2 the shape picture.
    if (!pictures.isEmpty())
        pictures.removeLast();
    if (pictures.size() >= 1)
        surface.SetBackgroundPicture(pictures[0]);
    if (pictures.size() >= 2)
        gWindowShape.picture = pictures[1];
    return choices;
}

} // namespace

ECardSnapshot CaptureECardSnapshot(const CardSurfaceWindow& surface, const CardWindowChoices& choices)
{
    ECardWindowSettings s;
    s.width = surface.OuterSize().width();
    s.height = surface.OuterSize().height();
    s.pageCount = int32_t(choices.pageCount);
    s.title = surface.Title();
    s.pictureMode = surface.BackgroundMode();
    s.closeBox = surface.HasControlBox();
    s.minimiseBox = surface.HasMinimiseBox();
    // The border is stored as 2 or 0, which is what ApplyWindowRow tests for.
    s.border = surface.HasBorder() ? 2 : 0;
    s.background = surface.BackgroundColour();
    s.windowKind = choices.windowKind;
    s.transparentColour = gWindowShape.transparentColour;
    s.shapeEnabled = gWindowShape.enabled != 0;
    s.shapeIndex = choices.shapeIndex;
    s.backgroundPicture = surface.BackgroundPicture();
    s.shapePicture = gWindowShape.picture;

    ECardSnapshot snapshot;
    snapshot.window = MakeWindowRow(s);
    // Component rows follow the order of gComponents.
    for (const CardComponent& c : gComponents)
        snapshot.components.append(CaptureComponent(c));
    return snapshot;
}

std::optional<CardWindowChoices> ApplyECardSnapshot(CardSurfaceWindow& surface, const ECardSnapshot& snapshot,
                                                    const CardWindowChoices& current)
{
    // Stays empty when the snapshot has no window row, so the caller leaves its window choices as
    // they are.
    std::optional<CardWindowChoices> choices;
    if (snapshot.hasWindowRow)
        choices = ApplyWindowRow(surface, snapshot.window, current);

    // Every row is appended to gComponents, even one of unknown kind or one whose prototype could
    // not be cloned; such a record keeps its stored fields and has no control set here. Existing
    // entries of gComponents are not removed here.
    for (const ECardRow& row : snapshot.components) {
        CardComponent record;
        record.kind = row.category;
        record.name = row.name;
        record.serialId = row.serialId;
        record.page = row.layer;
        record.visible = row.visible;
        record.actions = row.actions;
        if (const KindLayout* layout = LayoutOf(row.category)) {
            if (ComponentControl* control = surface.ClonePrototype(KindNumberFromCode(row.category))) {
                control->hide();
                control->SetRect(StoredRect(PositionFromText(row.position)));
                record.control = control;
                // Called after record.control is set, because the graphic button's apply writes
                // into the record as well as the control.
                layout->apply(row, *control, record);
            }
        }
        gComponents.append(record);
    }
    return choices;
}

SaveOutcome WriteECardSnapshot(const QString& path, const ECardSnapshot& snapshot)
{
    // A card whose file would pass the limit is refused from its size, before its
    // table is built.
    const std::optional<qint64> size = ECardProjectStoredSize(snapshot);
    // When no size can be worked out, the build is still tried and fails, giving Failed. A size
    // over the limit gives TooLarge without building anything.
    if (size && !ProjectFileFits(*size))
        return SaveOutcome::TooLarge;
    const std::optional<ProjectContainer> container = ECardProjectContainer(snapshot);
    return container ? WriteProjectFile(path, *container, kElectronicProjectAlgorithm) : SaveOutcome::Failed;
}

SaveOutcome WriteECardProject(const QString& path)
{
    const DesignedCard* card = CurrentDesignedCard();
    if (!card || !card->CardSurface())
        return SaveOutcome::Failed;
    // Taken from the designer's controls here; built, enciphered and written beside
    // the window.
    const ECardSnapshot snapshot = CaptureECardSnapshot(*card->CardSurface(), card->WindowChoices());
    // Stays Failed unless the work sets it.
    SaveOutcome outcome = SaveOutcome::Failed;
    RunFileWork([&] { outcome = WriteECardSnapshot(path, snapshot); });
    return outcome;
}

void SaveECardProject()
{
    const DesignedCard* card = CurrentDesignedCard();
    if (!card || !card->CardSurface())
        return;
    // The busy panel is placed on a child of this top-level window, named in the next line, or on
    // the window itself.
    QWidget* designer = card->CardSurface()->window();
    // The busy panel over the canvas while the file is built and written.
    std::unique_ptr<QFrame> busy;
    const auto showBusy = [&] {
        QWidget* canvas = designer->findChild<QWidget*>(QStringLiteral("外形框2"));
        // The unique_ptr owns the panel; hideBusy resets it, which deletes the panel and, through
        // Qt's parent ownership, the box inside it.
        busy = std::make_unique<QFrame>(canvas ? canvas : designer);
        busy->setObjectName(QStringLiteral("外形框8"));
        busy->setGeometry(0, 0, 567, 284);
        // Centres a 160 by 80 box in the 567 by 284 panel, at (203, 102).
        QFrame* box =
            MakeBusyBox(QStringLiteral("外形框9"), QRect((567 - 160) / 2, (284 - 80) / 2, 160, 80),
                        QStringLiteral("处理中."), busy.get(), QStringLiteral("图片框3"), QStringLiteral("标签27"));
        box->show();
        busy->show();
        busy->raise();
        busy->repaint();
    };
    RunSaveFlow({.extension = QStringLiteral(".vte"),
                 .showBusy = showBusy,
                 .hideBusy = [&] { busy.reset(); },
                 .write = &WriteECardProject});
}

void OpenECardProject()
{
    DesignedCard* card = CurrentDesignedCard();
    // The path is taken and cleared before the card is checked, so even an early return consumes
    // it.
    const QString path = gDialogText;
    gDialogText.clear();
    if (!card || !card->CardSurface())
        return;
    {
        // Read and deciphered beside the window; the card is built from it here.
        std::optional<ECardSnapshot> snapshot;
        // The snapshot is declared inside this block so that it is destroyed before malloc_trim
        // runs. The lambda fills it only when both the file read and the project read succeed, and
        // the bytes are moved in so they are deciphered where they lie.
        RunFileWork([&snapshot, &path] {
            bool readable = false;
            QByteArray bytes = ReadProjectFile(path, &readable);
            if (readable)
                snapshot = ReadECardProjectFile(std::move(bytes));
        });
        // A file that cannot be read and a file that is not an intact project both get the same
        // message.
        if (!snapshot) {
            ShowMessage(kDamagedProjectMessage, QStringLiteral("错误"));
            return;
        }
        // The window choices are shown only when the snapshot had a window row.
        if (const std::optional<CardWindowChoices> choices =
                ApplyECardSnapshot(*card->CardSurface(), *snapshot, card->WindowChoices()))
            card->ShowWindowChoices(*choices);
    }
    // Reading held the file's bytes twice (the deciphered file and the values taken
    // out of it); the card now holds them once. The allocator keeps what was let go
    // for later use, which for a card of large pictures is tens of megabytes: it goes
    // back to the system here.
    malloc_trim(0);
    // The new-card dialog is accepted, if it is loaded, only after the card has been built.
    if (auto* dialog = qobject_cast<QDialog*>(FindLoadedWindow(kNewECardDialog)))
        dialog->accept();
}
