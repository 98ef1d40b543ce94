// Binding templates: the editor, the expansion and picture bytes from byte fields.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "answers.h"
#include "batch/dbbinding.h"
#include "batch/dbfieldbinding.h"
#include "batch/dbodbc.h"
#include "batch/state.h"
#include "dbsupport.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"
#include "shell/controltag.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {
// Builds seven fields of mixed types; the editor tests below expect only 姓名, 电话 and 郵 as text
// fields, so the Integer, LongVarBinary and Char fields and the bracketed name "a[b" are all left
// out.
RecordSet PeopleTable()
{
    RecordSet table;
    table.AddField(QStringLiteral("姓名"), AdoType::VarWChar);
    table.AddField(QStringLiteral("年龄"), AdoType::Integer);
    table.AddField(QStringLiteral("电话"), AdoType::VarChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    table.AddField(QStringLiteral("编号"), AdoType::Char);
    table.AddField(QStringLiteral("a[b"), AdoType::VarWChar);
    table.AddField(QStringLiteral("郵"), AdoType::LongVarWChar);
    return table;
}

// Collects item texts in display order, so a whole combo box can be compared with one QStringList.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// setCurrentIndex alone does not emit activated, which Qt reserves for user choices, so the signal
// is emitted by hand to run the dialog's reaction as a click would; an unknown text gives index
// -1.
void Choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
    emit box->activated(box->currentIndex());
}

class BindingEditor : public StateTest {
protected:
    // The globals are set before the dialog is made, and it picks them up: Template() starts from
    // current. Assigning a new dialog destroys the previous one, so one test may Open twice.
    void Open(const QString& bindType, const QString& current = QString())
    {
        gDialogText = current;
        gDialogBytes = ToGb(bindType);
        dialog = std::make_unique<FieldBindingDialog>(&table);
        dialog->show();
    }
    // Returns null when no child carries that object name, so a renamed widget fails at its first
    // use.
    template <typename T> T* Find(const QString& name) { return dialog->findChild<T*>(name); }
    void Add() { QTest::mouseClick(Find<QWidget>(QStringLiteral("图片框2")), Qt::LeftButton); }
    void Backspace() { QTest::mouseClick(Find<QWidget>(QStringLiteral("图片框1")), Qt::LeftButton); }
    // Each add first switches the kind box 组合框1, because the add button takes the item of the
    // chosen kind.
    void AddField(const QString& name)
    {
        Choose(Find<QComboBox>(QStringLiteral("组合框1")), QStringLiteral("字段绑定"));
        Choose(Find<QComboBox>(QStringLiteral("组合框5")), name);
        Add();
    }
    void AddText(const QString& text)
    {
        Choose(Find<QComboBox>(QStringLiteral("组合框1")), QStringLiteral("文本内容"));
        Find<QLineEdit>(QStringLiteral("编辑框8_连接信息"))->setText(text);
        Add();
    }
    void AddBreak()
    {
        Choose(Find<QComboBox>(QStringLiteral("组合框1")), QStringLiteral("换行"));
        Add();
    }

    RecordSet table = PeopleTable();
    std::unique_ptr<FieldBindingDialog> dialog;
};
} // namespace

// A text binding opens the text page at tab index 1 and lists [无] followed by the text fields in
// table order.
TEST_F(BindingEditor, TextFieldsOnlyAndTheTextPage)
{
    Open(kBindText);
    EXPECT_EQ(gBindType, QStringLiteral("文本型"));
    const QStringList expected = {QStringLiteral("[无]"), QStringLiteral("姓名"), QStringLiteral("电话"),
                                  QStringLiteral("郵")};
    EXPECT_EQ(Items(Find<QComboBox>(QStringLiteral("组合框5"))), expected);
    EXPECT_EQ(Find<QTabWidget>(QStringLiteral("选择夹1_连接信息"))->currentIndex(), 1);
}

// On the picture page a byte binding offers only the LongVarBinary field, and choosing it sets the
// template to that field in brackets at once, with no add click; [无] empties it.
TEST_F(BindingEditor, PicturesOfferByteFieldsBarcodesTextFieldsOnThePicturePage)
{
    Open(kBindBytes);
    EXPECT_EQ(Items(Find<QComboBox>(QStringLiteral("组合框2"))),
              (QStringList{QStringLiteral("[无]"), QStringLiteral("照片")}));
    EXPECT_EQ(Find<QTabWidget>(QStringLiteral("选择夹1_连接信息"))->currentIndex(), 0);
    Choose(Find<QComboBox>(QStringLiteral("组合框2")), QStringLiteral("照片"));
    EXPECT_EQ(dialog->Template(), QStringLiteral("[照片]"));
    Choose(Find<QComboBox>(QStringLiteral("组合框2")), QStringLiteral("[无]"));
    EXPECT_EQ(dialog->Template(), QString());

    // A barcode also opens the picture page; its four items fit [无] plus the three text fields.
    Open(kBindBarcode);
    EXPECT_EQ(Find<QTabWidget>(QStringLiteral("选择夹1_连接信息"))->currentIndex(), 0);
    EXPECT_EQ(Items(Find<QComboBox>(QStringLiteral("组合框2"))).size(), 4);
}

// Adding a field resets the field box to [无]. Backspace takes whole items: [电话], then the \r\n
// pair, then literal text one character at a time, then [姓名]; on an empty template it stays empty.
TEST_F(BindingEditor, ItemsAddAndBackspaceRemovesWholeItems)
{
    Open(kBindText);
    AddField(QStringLiteral("姓名"));
    AddText(QStringLiteral("先生"));
    AddBreak();
    AddField(QStringLiteral("电话"));
    EXPECT_EQ(dialog->Template(), QStringLiteral("[姓名]先生\r\n[电话]"));
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("组合框5"))->currentText(), QStringLiteral("[无]"));
    const QStringList after = {QStringLiteral("[姓名]先生\r\n"),
                               QStringLiteral("[姓名]先生"),
                               QStringLiteral("[姓名]先"),
                               QStringLiteral("[姓名]"),
                               QString(),
                               QString()};
    for (const QString& expected : after) {
        Backspace();
        EXPECT_EQ(dialog->Template(), expected);
    }
}

// A bracket in literal text asks once, titled "message", adds nothing and leaves the typed text in
// the box to be corrected.
TEST_F(BindingEditor, BracketsAreRefusedInLiteralText)
{
    Open(kBindText, QStringLiteral("[姓名]"));
    ScriptedAnswers answers;
    AddText(QStringLiteral("a[b"));
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked.front().text, QStringLiteral("请确认文本内容中没有包含中括号 []"));
    EXPECT_EQ(answers.asked.front().title, QStringLiteral("message"));
    EXPECT_EQ(dialog->Template(), QStringLiteral("[姓名]"));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("编辑框8_连接信息"))->text(), QStringLiteral("a[b"));
}

TEST_F(BindingEditor, CodePageTrailBytesAreNoBrackets)
{
    // "郵" is E0 5D and "擺" 94 5B in the code page: their trail bytes are "]" and "[".
    ASSERT_EQ(ToGb(QStringLiteral("郵")), QByteArray("\xE0\x5D"));
    ASSERT_EQ(ToGb(QStringLiteral("擺")), QByteArray("\x94\x5B"));
    // The check goes by characters, not code page bytes, so 郵 is accepted and one backspace takes
    // it whole, its trail byte ending no field.
    Open(kBindText);
    ScriptedAnswers answers;
    AddField(QStringLiteral("电话"));
    AddText(QStringLiteral("郵"));
    EXPECT_TRUE(answers.asked.isEmpty());
    EXPECT_EQ(dialog->Template(), QStringLiteral("[电话]郵"));
    Backspace();
    EXPECT_EQ(dialog->Template(), QStringLiteral("[电话]"));
}

// 超级按钮3 leaves gDialogText as it was on opening; 超级链接框2 empties the template, so the confirmed
// result holds only the break added after it.
TEST_F(BindingEditor, ConfirmHandsBackTheTemplateCancelTheOldOne)
{
    Open(kBindText, QStringLiteral("[电话]"));
    AddText(QStringLiteral("号"));
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("超级按钮3")), Qt::LeftButton);
    EXPECT_EQ(gDialogText, QStringLiteral("[电话]"));

    Open(kBindText, QStringLiteral("[电话]"));
    AddText(QStringLiteral("号"));
    QTest::mouseClick(Find<QWidget>(QStringLiteral("超级链接框2")), Qt::LeftButton);
    AddBreak();
    QTest::mouseClick(Find<QPushButton>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    EXPECT_EQ(gDialogText, QStringLiteral("\r\n"));
}

TEST(BindingTemplates, Expansion)
{
    // Unknown field names read as an empty string, which the bracket cases below rely on.
    const auto read = [](const QString& field) -> QString {
        if (field == QStringLiteral("姓名"))
            return QStringLiteral("张三");
        if (field == QStringLiteral("电话"))
            return QStringLiteral("123");
        if (field == QStringLiteral("郵"))
            return QStringLiteral("邮值");
        return QString();
    };
    // Traced: "[x[电话]" reads the name "x[电话" and gives nothing; "abc[电话" has no closing bracket
    // and keeps only "abc"; a lone "]" and the trail bytes of 擺 and 郵 stay literal.
    const struct {
        const char16_t* bindingTemplate;
        const char16_t* expected;
    } cases[] = {
        {u"[姓名]先生\r\n[电话]", u"张三先生\r\n123"},
        {u"a]b", u"a]b"},
        {u"[x[电话]", u""},
        {u"abc[电话", u"abc"},
        {u"[郵]", u"邮值"},
        {u"擺[电话]", u"擺123"},
        {u"[电话]郵", u"123郵"},
        {u"[]", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf16(c.bindingTemplate);
        EXPECT_EQ(ExpandBindingTemplate(t, read), QString::fromUtf16(c.expected)) << t.toStdString();
    }
}

// A lone "]" is removed as one character, "[c]" as a whole field, and U+20000, two UTF-16 units,
// as one character.
TEST(BindingTemplates, BackspaceTable)
{
    const struct {
        const char16_t* before;
        const char16_t* after;
    } cases[] = {{u"[电话]郵", u"[电话]"}, {u"a\r\n", u"a"},        {u"", u""}, {u"x]", u"x"},
                 {u"ab[c]", u"ab"},        {u"名\U00020000", u"名"}};
    for (const auto& c : cases)
        EXPECT_EQ(RemoveLastBindingItem(QString::fromUtf16(c.before)), QString::fromUtf16(c.after));
    // PictureTemplateField returns the name inside the brackets of a picture template.
    EXPECT_EQ(PictureTemplateField(QStringLiteral("[Photo]")), QStringLiteral("Photo"));
}

// TextToBytes reads hex pairs in either letter case into raw bytes.
TEST(ImageHeaders, HexHelpers)
{
    EXPECT_EQ(TextToBytes(QStringLiteral("FFD8FF")), QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(TextToBytes(QStringLiteral("424d")), QByteArray("BM"));
    EXPECT_EQ(HexToInt(QStringLiteral("89504E47")), 0x89504E47);
    EXPECT_EQ(HexToInt(QStringLiteral("fF")), 255);
    // Long runs keep their last 15 digits instead of overflowing.
    EXPECT_EQ(HexToInt(QStringLiteral("FFFFFFFFFFFFFFF")), 0xFFFFFFFFFFFFFFFLL);
    // Sixteen digits keep their last fifteen, all zeros, so the leading 1 is lost and the result
    // is 0.
    EXPECT_EQ(HexToInt(QStringLiteral("1") + QString(15, QLatin1Char('0'))), 0);
    // The last fifteen digits are thirteen Fs and "2A", whatever length precedes them.
    EXPECT_EQ(HexToInt(QString(10000, QLatin1Char('F')) + QStringLiteral("2A")), 0xFFFFFFFFFFFFF2ALL);
}

// The first employee's photo comes from a copied Access file; cut at its bitmap it is 21548 bytes
// and decodes to 192 by 223 pixels.
TEST(ImageHeaders, AccessPhotoIsCutAtItsBitmap)
{
    NwindCopy nwind;
    OdbcDataSource source({nwind.path(), {}});
    ASSERT_TRUE(source.Open(nullptr));
    std::unique_ptr<RecordSet> employees = source.OpenTable(QStringLiteral("Employees"), nullptr);
    ASSERT_TRUE(employees);
    employees->MoveTo(0);
    const QByteArray photo = StripImageHeader(employees->ReadBytes(QStringLiteral("Photo")));
    EXPECT_EQ(photo.size(), 21548);
    EXPECT_TRUE(photo.startsWith("BM"));
    const QImage image = ImageFromOwnBytes(photo);
    EXPECT_EQ(image.size(), QSize(192, 223));
}

TEST(ImageHeaders, WrappersAndSignatures)
{
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = ImageToBytes(red, "PNG");
    const QByteArray jpeg = ImageToBytes(red, "JPEG");
    // Twelve bytes including two NULs, hence the explicit length.
    const QByteArray wrapper("Package\0\0OLE", 12);
    EXPECT_EQ(StripImageHeader(wrapper + png), png);
    // A wrapper's own text holding "BM" gives way to the picture that decodes.
    EXPECT_EQ(StripImageHeader(QByteArray("xxBMyy") + png), png);
    EXPECT_EQ(StripImageHeader(QByteArray("xxBM") + jpeg), jpeg);
    // A bitmap whose pixels hold the JPEG signature is cut at its own "BM".
    QImage pink(4, 3, QImage::Format_RGB888);
    pink.fill(QColor(0xFF, 0xD8, 0xFF));
    const QByteArray bmp = ImageToBytes(pink, "BMP");
    // The JPEG signature must sit inside the bitmap, past its own "BM", for the check below to
    // mean anything.
    ASSERT_GT(bmp.indexOf(QByteArray("\xFF\xD8\xFF")), 2);
    EXPECT_EQ(StripImageHeader(wrapper + bmp), bmp);
    EXPECT_EQ(StripImageHeader(png), png);
    // Data with no known signature, and empty data, are returned unchanged.
    EXPECT_EQ(StripImageHeader(QByteArray("GIF89a...")), QByteArray("GIF89a..."));
    EXPECT_EQ(StripImageHeader(QByteArray()), QByteArray());
}

// kImageWrapperReach bounds how far into the field a picture signature is sought.
TEST(ImageHeaders, CandidatesAreLookedForOnlyWhereAWrapperCanEnd)
{
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = ImageToBytes(red, "PNG");
    // A wrapper of "BM"s (no bitmap header reads there) in front of the picture.
    const auto wrapped = [&](qsizetype wrapper) { return QByteArray("BM").repeated(wrapper / 2) + png; };
    struct Case {
        qsizetype wrapper;
        bool picture; // cut at the picture, else at the first signature (the wrapper's start)
    } const cases[] = {{0, true}, {100, true}, {kImageWrapperReach - 2, true}, {kImageWrapperReach, false}};
    for (const Case& c : cases) {
        const QByteArray field = wrapped(c.wrapper);
        EXPECT_EQ(StripImageHeader(field), c.picture ? png : field) << c.wrapper;
    }

    // A field of nothing but "BM": the first signature, which is the whole field.
    QFile file(FixturePath(QStringLiteral("hostile/strip_bm_20000.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray field = file.readAll();
    ASSERT_TRUE(field.startsWith("BMBM"));
    EXPECT_EQ(StripImageHeader(field), field);
    // With a twelve-byte text prefix the first signature is at offset 12, so exactly the fixture's
    // bytes are returned.
    const QByteArray behind = QByteArray("OLE wrapper ") + field;
    EXPECT_EQ(StripImageHeader(behind), field);
}
