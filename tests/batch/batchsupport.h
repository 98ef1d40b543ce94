#pragma once
// Builders, file helpers and the fixture shared by the batch tests.
#include <QColor>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

#include "answers.h"
#include "batch/printsettings.h"
#include "document/element.h"
#include "document/picture.h"
#include "document/printlist.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "testsupport.h"

namespace batchtest {

inline CardElement Box(CardRect rect, QColor colour)
{
    CardElement e;
    e.Kind = kKindRectangle;
    e.Rect = rect;
    e.Colour = int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    e.Opacity = 255;
    return e;
}

// A card filled edge to edge with one colour.
inline PrintListEntry SolidCard(QColor colour, const QString& size = kCardSize90x55)
{
    const QSize units = PrintCardUnits(size);
    return {{Box({0, 0, units.width(), units.height()}, colour)}, size};
}

inline CardElement Text(const QString& content, CardRect rect = {40, 40, 10, 10}, int points = 12)
{
    CardElement e;
    e.Kind = kKindText;
    e.Rect = rect;
    e.Category = QStringLiteral("姓名");
    e.Colour = 0;
    e.FontSize = points;
    e.Content = content;
    e.FontStyle = QStringLiteral("正常");
    e.FontName = QStringLiteral("宋体");
    return e;
}

inline QByteArray PictureBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return ImageToBytes(image, "PNG");
}

inline CardElement Picture(CardRect rect, QColor colour)
{
    CardElement e;
    e.Kind = kKindPicture;
    e.Rect = rect;
    e.Data = PictureBytes(rect.Width, rect.Height, colour);
    e.Content = QStringLiteral("png");
    e.FontName = QStringLiteral("%1;%2").arg(rect.Width).arg(rect.Height);
    e.Opacity = 100;
    return e;
}

// A picture element built from picture bytes as the designer builds one, placed at rect.
inline CardElement BuiltPicture(const QByteArray& bytes, const QString& tag, const CardRect& rect)
{
    CardElement e;
    e.Opacity = 100;
    EXPECT_TRUE(BuildPictureElement(e, bytes, tag));
    e.Rect = rect;
    return e;
}

inline bool SameColour(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs a command-line tool found on the PATH, for at most a minute; its standard
// output, and in ok whether it exited with 0.
QString RunTool(const QString& program, const QStringList& arguments, bool* ok = nullptr);

inline bool ToolSucceeds(const QString& program, const QStringList& arguments)
{
    bool ok = false;
    RunTool(program, arguments, &ok);
    return ok;
}

// xmllint's answer to an XPath expression over the settings file.
inline QString XPath(const QString& expression)
{
    return RunTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, PrintSettingsPath()}).trimmed();
}

inline void WriteSettingsFile(const QByteArray& bytes)
{
    QFile file(PrintSettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray SettingsXml(const QString& printChildren)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><vevava><print>") + printChildren +
            QStringLiteral("</print></vevava>"))
        .toUtf8();
}

} // namespace batchtest

// Every batch test starts from the start values, a 9.0 x 5.5 cm card and no settings file.
class BatchTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        QFile::remove(PrintSettingsPath());
        gCardSize = kCardSize90x55;
    }
    void TearDown() override { QFile::remove(PrintSettingsPath()); }
};
