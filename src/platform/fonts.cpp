/*
 * Makes Windows Chinese face names resolve to faces found here through Qt's substitution table,
 * lists those names ahead of the installed families for choosing, and builds the program's Song
 * font by the mapped name.
 */
#include "platform/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

const char* SongFaceFamily()
{
    return "AR PL UMing CN";
}

namespace {

const char16_t* const kSongFaces[] = {u"宋体",         u"新宋体", u"SimSun",      u"NSimSun",  u"宋体-18030",
                                      u"新宋体-18030", u"仿宋",   u"仿宋_GB2312", u"FangSong", u"楷体",
                                      u"楷体_GB2312",  u"KaiTi",  u"MS Song"};
const char16_t* const kHeiFaces[] = {u"黑体", u"SimHei", u"微软雅黑", u"Microsoft YaHei", u"幼圆", u"隶书"};

} // namespace

void InstallFontSubstitutions()
{
    const QStringList song = {QString::fromLatin1(SongFaceFamily()), QStringLiteral("AR PL UMing TW"),
                              QStringLiteral("WenQuanYi Micro Hei")};
    const QStringList hei = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
    // Qt tries a substitution list in order, so each Song-style name goes to the first installed
    // family of song and each Hei-style name to the first of hei.
    for (const char16_t* face : kSongFaces)
        QFont::insertSubstitutions(QString::fromUtf16(face), song);
    for (const char16_t* face : kHeiFaces)
        QFont::insertSubstitutions(QString::fromUtf16(face), hei);
}

QStringList InstalledFontFamilies()
{
    QStringList families;
    for (const char16_t* face : kSongFaces)
        families << QString::fromUtf16(face);
    for (const char16_t* face : kHeiFaces)
        families << QString::fromUtf16(face);
    // Installed families already named by the two tables are skipped, so each name appears once
    // and the mapped names stay first.
    for (const QString& family : QFontDatabase::families()) {
        if (!families.contains(family))
            families << family;
    }
    return families;
}

QFont SongFont(int size, bool bold, FontUnit unit)
{
    // The face is asked for by its Windows name, so the substitutions InstallFontSubstitutions
    // made decide the family drawn.
    QFont font(QStringLiteral("宋体"));
    if (unit == FontUnit::Pixels)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
    font.setBold(bold);
    return font;
}
