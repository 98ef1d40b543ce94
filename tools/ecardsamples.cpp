// The sample electronic cards, written with the program's own project-file code.
#include "ecardsamples.h"

#include <QLinearGradient>
#include <QPainter>
#include <cstdio>

#include "ecard/designer/packedlist.h"
#include "ecard/runtime/ecardfile.h"
#include "platform/files.h"
#include "platform/imagebytes.h"

namespace {

// The action list of one entry (its fields).
QString OneAction(const QStringList& fields)
{
    // The encoded field list becomes the only entry of the action list, so a button built with
    // this carries exactly one action.
    return EncodeActionList({EncodeFieldList(fields)});
}

// A card of that size, page count, title and background, with no components yet.
ECardSnapshot Card(int width, int height, int pages, const QString& title, int background)
{
    // Only these five window settings are filled in; MakeWindowRow turns them into the snapshot's
    // window row, and the component list stays empty for the caller to assign.
    ECardWindowSettings w;
    w.width = width;
    w.height = height;
    w.pageCount = pages;
    w.title = title;
    w.background = background;
    ECardSnapshot s;
    s.window = MakeWindowRow(w);
    return s;
}

// Every row gets serial id 1 and is visible. The page becomes the row's layer, and the rectangle
// goes in as left, top, width, height, so {20, 76, 200, 24} becomes PositionText(20, 76, 200, 24).
ECardRow Row(const QString& kind, const QString& name, int page, QRect r, const QString& texts,
             const QString& actions = QString(), const QByteArray& bytes = QByteArray())
{
    ECardRow row;
    row.category = kind;
    row.name = name;
    row.serialId = 1;
    row.layer = page;
    row.visible = true;
    row.position = PositionText(r.left(), r.top(), r.width(), r.height());
    row.actions = actions;
    row.texts = texts;
    row.bytes = bytes;
    return row;
}

// The label's fields go in a fixed order: font name, four flags with bold third, point size,
// caption and then the colour as a number.
ECardRow Label(const QString& name, int page, QRect r, const QString& caption, int size, bool bold, int bgr)
{
    return Row(QStringLiteral("2"), name, page, r,
               EncodeFieldList({QStringLiteral("宋体"), FlagText(false), FlagText(false), FlagText(bold),
                                FlagText(false), QString::number(size), caption, QString::number(bgr)}));
}

// A button's fields start with the caption and then give font name, size 9 and four false flags;
// the actions go in the row's own actions field.
ECardRow Button(const QString& name, int page, QRect r, const QString& caption, const QString& actions)
{
    return Row(QStringLiteral("4"), name, page, r,
               EncodeFieldList({caption, QStringLiteral("宋体"), QStringLiteral("9"), FlagText(false), FlagText(false),
                                FlagText(false), FlagText(false)}),
               actions);
}

// The fill and line colours are written as decimal numbers between fixed fields on either side.
ECardRow Shape(const QString& name, int page, QRect r, int fill, int line)
{
    return Row(QStringLiteral("6"), name, page, r,
               EncodeFieldList({QStringLiteral("2"), QString::number(fill), QString::number(line), QStringLiteral("0"),
                                QStringLiteral("1"), QStringLiteral("1")}));
}

// The gradient runs along the diagonal from the top-left corner to the bottom-right. The stripes
// start at x = -height so that stripes whose lower end lies left of the picture still cross its
// left part. For 414 x 60, x runs from -60 to 413 in steps of 28. The result is JPEG bytes at
// quality 85.
QByteArray Banner(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 90), 3));
    for (int x = -size.height(); x < size.width(); x += 28)
        p.drawLine(x, size.height(), x + size.height(), 0);
    p.end();
    return ImageToBytes(image, "JPEG", 85);
}

// The card has two pages, and the buttons move between them through one-entry action lists. The
// banner picture and the hyperlink use layer -1, while the other components name page 1 or 2. The
// banner is drawn at the size of its row rectangle.
ECardSnapshot Business()
{
    ECardSnapshot s = Card(420, 280, 2, QStringLiteral("张明的电子名片"), 0xF7EFE6);
    s.components = {
        Row(QStringLiteral("1"), QStringLiteral("图片:1"), -1, {0, 0, 414, 60}, QString(), QString(),
            Banner({414, 60}, QColor(30, 70, 140), QColor(90, 150, 220))),
        Label(QStringLiteral("文字:1"), 1, {20, 76, 200, 24}, QStringLiteral("张明  市场总监"), 14, true, 0x6E3F1E),
        Label(QStringLiteral("文字:2"), 1, {20, 110, 300, 60},
              QStringLiteral("电话:021-5555 0123\r\n邮箱:zhangming@example.com\r\n地址:上海市浦东新区世纪大道100号"), 9,
              false, 0x333333),
        Button(QStringLiteral("按钮:1"), 1, {300, 200, 90, 28}, QStringLiteral("公司简介"),
               OneAction({QStringLiteral("页面跳转"), QStringLiteral("第2页")})),
        Label(QStringLiteral("文字:3"), 2, {20, 76, 380, 80},
              QStringLiteral("我们专注于企业数字化服务,\r\n为客户提供一站式解决方案。"), 10, false, 0x333333),
        Button(QStringLiteral("按钮:2"), 2, {300, 200, 90, 28}, QStringLiteral("返回首页"),
               OneAction({QStringLiteral("页面跳转"), QStringLiteral("上一页")})),
        Row(QStringLiteral("7"), QStringLiteral("超链接:1"), -1, {20, 206, 200, 18},
            EncodeFieldList({QStringLiteral("给我写信"), QString::number(0xFF0000), QString::number(0xF7EFE6),
                             QStringLiteral("9"), QStringLiteral("0"),
                             QStringLiteral("zhangming@example.com?subject=您好&Body=张先生:%0d")})),
    };
    return s;
}

// A single page holds a frame shape, a label, an edit box and a button. The message text in the
// button's action contains the edit box's row name in square brackets.
ECardSnapshot Greeting()
{
    ECardSnapshot s = Card(380, 250, 1, QStringLiteral("新年贺卡"), 0xD8E8FF);
    s.components = {
        Shape(QStringLiteral("外形框:1"), -1, {10, 10, 354, 200}, 0x3030C0, 0x20A0E0),
        Label(QStringLiteral("文字:1"), 1, {40, 50, 300, 40}, QStringLiteral("恭贺新禧 万事如意"), 18, true, 0x40D0FF),
        Row(QStringLiteral("5"), QStringLiteral("编辑框:1"), 1, {40, 120, 180, 22},
            EncodeFieldList({FlagText(false), QStringLiteral("写下您的祝福"), QStringLiteral("0")})),
        Button(
            QStringLiteral("按钮:1"), 1, {230, 120, 90, 24}, QStringLiteral("送出祝福"),
            OneAction({QStringLiteral("弹出信息框"), QStringLiteral("谢谢"), QStringLiteral("您的祝福:[编辑框:1]")})),
    };
    return s;
}

} // namespace

// Each name serves both as the file name (with .vte appended) and as the identity of its sample in
// the error message.
bool WriteECardSamples(const QDir& folder)
{
    const struct {
        const char* name;
        ECardSnapshot card;
    } samples[] = {{"商务名片", Business()}, {"新年贺卡", Greeting()}};
    for (const auto& sample : samples) {
        const QString path = folder.filePath(QString::fromUtf8(sample.name) + QStringLiteral(".vte"));
        const QByteArray file = BuildECardProjectFile(sample.card);
        // The checks short-circuit in order, so an empty build stops before any folder is made.
        // mkpath also succeeds when the folder already exists. The first failure returns false,
        // and samples written earlier stay on disk.
        if (file.isEmpty() || !QDir().mkpath(folder.absolutePath()) || !WriteFileAtomically(path, file)) {
            std::fprintf(stderr, "make_samples: could not write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}
