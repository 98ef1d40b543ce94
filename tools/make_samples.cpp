// Writes the sample paper templates (sample/vtb/<category>/*.vtb) with the program's
// own project-file code: make_samples <output folder>.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <cstdio>

#include "codes/code39.h"
#include "document/elementbuilders.h"
#include "document/paperproject.h"
#include "document/picture.h"
#include "document/state.h"
#include "document/textmeasure.h"
#include "ecardsamples.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/imagebytes.h"

namespace {

// The box is the measured text, as the designer measures it, so the grips sit
// around the text itself.
CardElement Text(CardRect rect, const QString& category, const QString& content, int points, bool bold,
                 const QColor& colour, TextAlignment alignment = TextAlignment::Left)
{
    // The style text is one of two fixed strings picked by bold, and the colour is converted to
    // BGR before it is stored.
    CardElement e = MakeTextElement(rect, content, alignment, QStringLiteral("宋体"), points,
                                    bold ? QStringLiteral("粗体") : QStringLiteral("正常"), BgrFromColour(colour));
    e.Category = category;
    // The element's rect becomes whatever MeasureTextBox returns for it. The rectangles written in
    // Samples therefore only seed the builder.
    e.Rect = MeasureTextBox(e, 0); // no sample text is italic
    return e;
}

CardElement Shape(const QString& kind, CardRect rect, const QColor& colour, int alpha = 255)
{
    return MakeShapeElement(kind, rect, BgrFromColour(colour), alpha);
}

// Opacity is set to 100 before the picture is built. Samples() builds every sample before main
// writes anything, so a picture that fails to decode exits with code 1 before any file is written.
CardElement Picture(const QByteArray& bytes, int left, int top, const QString& tag = QString())
{
    CardElement e;
    e.Opacity = 100;
    if (!BuildPictureElement(e, bytes, tag)) {
        std::fprintf(stderr, "make_samples: a sample picture did not decode\n");
        std::exit(1);
    }
    // Only the top-left corner is placed here; the width and height stay as BuildPictureElement
    // set them from the picture.
    e.Rect.Left = left;
    e.Rect.Top = top;
    return e;
}

// A small company mark: a rounded square with two crossing arcs, drawn here.
QByteArray Logo(const QColor& colour, int size)
{
    // The white opaque fill leaves the PNG without transparent corners. Arc angles are in
    // sixteenths of a degree, so 20 * 16 starts at 20° and 140 * 16 sweeps 140°. The second arc
    // starts at 200°, on the opposite side, and sits 0.1 * size higher.
    QImage logo(size, size, QImage::Format_ARGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 4, size - 8, size - 8), size / 5.0, size / 5.0);
    p.setPen(QPen(Qt::white, size / 12.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(size * 0.2, size * 0.25, size * 0.6, size * 0.6), 20 * 16, 140 * 16);
    p.drawArc(QRectF(size * 0.2, size * 0.15, size * 0.6, size * 0.6), 200 * 16, 140 * 16);
    p.end();
    return ImageToBytes(logo, "PNG");
}

// The canvas is local and discarded, and only the returned bytes are kept.
QByteArray Barcode(QString& data, int widthMm, int heightMm)
{
    QImage canvas;
    return Code39Encoder().Render(canvas, data, widthMm, heightMm, 0, Code39Encoder::kCode39, 10);
}

// The category becomes the subfolder and the name becomes the file name, while cardSize is copied
// into the program state for the build.
struct Sample {
    QString category;
    QString name;
    QString cardSize;
    ElementVector elements;
};

const QString kName = QStringLiteral("姓名");
const QString kAddress = QStringLiteral("地址");
const QString kContact = QStringLiteral("联系方式");
const QString kOther = QStringLiteral("其他");

std::vector<Sample> Samples()
{
    const QColor navy(24, 58, 112), grey(90, 90, 90), teal(20, 120, 110), orange(222, 112, 36);
    std::vector<Sample> samples;

    samples.push_back(
        {QStringLiteral("商务经典"),
         QStringLiteral("蓝色商务"),
         kCardSize90x55,
         {Shape(kKindRectangle, {0, 0, 900, 120}, navy), Shape(kKindRectangle, {0, 120, 900, 8}, orange),
          Text({60, 30, 800, 64}, kOther, QStringLiteral("远航科技有限公司"), 28, true, Qt::white),
          Text({60, 165, 500, 80}, kName, QStringLiteral("张明远"), 40, true, navy),
          Text({60, 252, 400, 44}, kOther, QStringLiteral("销售总监"), 20, false, grey),
          Text({60, 325, 800, 120}, kContact,
               QStringLiteral("电话: 010-6688 1234\r\n手机: 138 0013 8000\r\n邮箱: zhang@yuanhang.example"), 16, false,
               grey),
          Text({60, 470, 800, 44}, kAddress, QStringLiteral("北京市海淀区知春路 88 号 远航大厦 12 层"), 14, false,
               grey)}});

    // The member code is a named variable because Barcode takes it by non-const reference. The
    // same variable then supplies the picture tag and the printed text, so both use what it holds
    // after the call.
    QString memberCode = QStringLiteral("VIP20240815");
    const QByteArray barcode = Barcode(memberCode, 40, 10);
    // The ellipse starts 160 units above the card and runs past its right edge, drawn at alpha 200
    // of 255. The picture's tag repeats the 40 and 10 given to Barcode and ends with the member
    // code.
    samples.push_back({QStringLiteral("商务经典"),
                       QStringLiteral("条码会员卡"),
                       kCardSize90x54,
                       {Shape(kKindRectangle, {0, 0, 900, 540}, QColor(250, 246, 236)),
                        Shape(kKindEllipse, {640, -160, 420, 420}, orange, 200),
                        Text({50, 36, 560, 76}, kOther, QStringLiteral("悦享会员卡"), 36, true, QColor(120, 60, 20)),
                        Text({50, 122, 500, 48}, kName, QStringLiteral("会员: 李晓雯"), 22, false, grey),
                        Text({50, 180, 560, 84}, kContact,
                             QStringLiteral("服务热线: 400-820-6688\r\n有效期至: 2026 年 12 月"), 16, false, grey),
                        Picture(barcode, 50, 290, QStringLiteral("TX;1;0;40;10;$") + memberCode),
                        Text({50, 396, 400, 40}, kOther, memberCode, 16, false, QColor(40, 40, 40)),
                        Text({420, 470, 440, 44}, kAddress, QStringLiteral("上海市徐汇区漕溪北路 18 号"), 14, false,
                             grey, TextAlignment::Right)}});

    // The white triangle is placed inside the navy circle, and a 4-unit-high rectangle serves as a
    // rule under the firm's name.
    samples.push_back(
        {QStringLiteral("商务经典"),
         QStringLiteral("圆形标志"),
         kCardSize90x55,
         {Shape(kKindEllipse, {60, 60, 150, 150}, navy), Shape(TriangleKind(1), {95, 100, 80, 70}, Qt::white),
          Text({250, 70, 620, 64}, kOther, QStringLiteral("恒信律师事务所"), 32, true, navy),
          Text({250, 145, 600, 40}, kOther, QStringLiteral("HENGXIN LAW FIRM"), 14, false, grey),
          Shape(kKindRectangle, {60, 260, 780, 4}, navy),
          Text({60, 288, 600, 64}, kName, QStringLiteral("王立诚  律师"), 30, true, QColor(30, 30, 30)),
          Text({60, 385, 800, 110}, kContact,
               QStringLiteral("电话: 020-3888 6600    手机: 139 2233 4455\r\n地址: 广州市天河区珠江新城华夏路 10 号"),
               16, false, grey)}});

    samples.push_back(
        {QStringLiteral("简约清新"),
         QStringLiteral("绿色简约"),
         kCardSize90x55,
         {Shape(kKindRectangle, {0, 0, 24, 550}, teal), Picture(Logo(teal, 140), 710, 50),
          Text({80, 50, 560, 80}, kName, QStringLiteral("陈思语"), 40, true, teal),
          Text({80, 140, 620, 44}, kOther, QStringLiteral("品牌设计师  ·  青禾设计工作室"), 18, false, grey),
          Text({80, 315, 620, 120}, kContact,
               QStringLiteral("T  0571-8765 4321\r\nM  186 6666 0571\r\nE  chen@qinghe.example"), 16, false, grey),
          Text({80, 470, 780, 44}, kAddress, QStringLiteral("杭州市西湖区文三路 259 号"), 14, false, grey)}});

    // This sample uses the portrait size, and every text is centred inside a box that spans nearly
    // the card's width.
    samples.push_back(
        {QStringLiteral("简约清新"),
         QStringLiteral("竖版名片"),
         kCardSize55x90,
         {Shape(kKindRectangle, {0, 0, 550, 300}, QColor(64, 92, 160)),
          Picture(Logo(QColor(64, 92, 160).lighter(130), 120), 215, 50),
          Text({40, 190, 470, 64}, kOther, QStringLiteral("星河教育"), 28, true, Qt::white, TextAlignment::Centre),
          Text({40, 350, 470, 76}, kName, QStringLiteral("刘子涵"), 36, true, QColor(40, 40, 40),
               TextAlignment::Centre),
          Text({40, 432, 470, 44}, kOther, QStringLiteral("课程顾问"), 18, false, grey, TextAlignment::Centre),
          Text({30, 600, 490, 150}, kContact,
               QStringLiteral("电话: 027-8765 0000\r\n手机: 135 0000 2700\r\n武汉市洪山区珞喻路 1037 号"), 14, false,
               grey, TextAlignment::Centre)}});
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    // The built-in project key: templates ship with the program, whoever builds it.
    QStandardPaths::setTestModeEnabled(true);
    // QApplication is built before argc is checked because it removes the arguments Qt itself
    // recognises from argc and argv.
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_samples <paper folder> [<electronic folder>]\n");
        return 2;
    }
    // Font substitutions are installed before any text is measured or any preview is rendered.
    InstallFontSubstitutions();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Sample& sample : Samples()) {
        // The program-wide elements and card size are overwritten for each sample before its file
        // and preview are built, so nothing from the previous sample is left in them.
        gElements = sample.elements;
        gCardSize = sample.cardSize;
        const QByteArray file = BuildPaperProjectFile(gElements, gCardSize, RenderProjectPreview());
        // The path is the output folder, then the category, then the name with .vtb appended, for
        // example out/商务经典/蓝色商务.vtb.
        const QString path = out.filePath(sample.category + QLatin1Char('/') + sample.name + QStringLiteral(".vtb"));
        // mkpath creates the category folder when needed. Any failure exits with 1 and leaves the
        // samples written so far.
        if (file.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()) || !WriteFileAtomically(path, file)) {
            std::fprintf(stderr, "make_samples: could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The electronic cards are written only when a second folder is given, and always after every
    // paper sample.
    if (argc == 3 && !WriteECardSamples(QDir(QString::fromLocal8Bit(argv[2]))))
        return 1;
    return 0;
}
