// The database batch window over the real Access file and over tables in memory.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include "../codes/zxingdecode.h"
#include "answers.h"
#include "batch/dbbatchwindow.h"
#include "batch/dbdialogs.h"
#include "batch/state.h"
#include "batchsupport.h"
#include "codes/code39.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "dbsupport.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "platform/imagebytes.h"
#include "scopedentry.h"
#include "shell/controltag.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {
// Unlike batchtest::Text, this takes the place as left and top and keeps a 10 by 10 unit size; a
// bound text grows from it, as the cancel test shows.
CardElement Text(int left, int top, const QString& content)
{
    CardElement e;
    e.Kind = kKindText;
    e.Rect = {left, top, 10, 10};
    e.Category = QStringLiteral("姓名");
    e.Content = content;
    e.FontName = QStringLiteral("宋体");
    e.FontSize = 12;
    e.FontStyle = QStringLiteral("正常");
    return e;
}

// Builds the element as the designer does and expects that build to succeed, then moves it to
// rect.
CardElement Picture(const QByteArray& bytes, const QString& tag, const CardRect& rect)
{
    return batchtest::BuiltPicture(bytes, tag, rect);
}

// Solid-colour PNG bytes of 40 by 30 pixels unless a size is given; the tests tell pictures apart
// by the colour at a sample pixel.
QByteArray Png(const QColor& colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return ImageToBytes(image, "PNG");
}

// A band across the full 900 units at the foot of the 900 by 550 card (530 + 20 = 550); no test
// binds it, so it must come back unchanged.
CardElement Rectangle()
{
    CardElement e;
    e.Kind = kKindRectangle;
    e.Rect = {0, 530, 900, 20};
    e.Colour = 0x804000;
    e.Opacity = 255;
    return e;
}

// The tag repeats the rendered size, 60 by 18, and holds the coded text after '$'; binding a field
// rewrites that part, so LastName gives "TX;1;0;60;18;$DAVOLIO".
CardElement Barcode()
{
    Code39Encoder encoder;
    QImage canvas;
    QString data = QStringLiteral("CODE 39");
    const QByteArray bytes = encoder.Render(canvas, data, 60, 18, 0, Code39Encoder::kCode39, 10);
    return Picture(bytes, QStringLiteral("TX;1;0;60;18;$CODE 39"), {200, 340, 600, 180});
}

// The payload after the header is rendered as it stands, while the element keeps the whole data as
// its tag; the field names written in the payload are what the batch fills per record, with no
// editor needed.
CardElement Qr(const QString& data)
{
    QrMakerControl control;
    QrControlWrapper maker;
    maker.Bind(&control);
    maker.SetText(SplitCodeElementData(data).payload);
    return Picture(maker.MakePicture(350, 350, 0), data, {640, 20, 240, 240});
}

// Stands in for the print layout: records what the batch left in the print list when
// it opened the layout. The list starts with a card of an earlier print, which the
// batch must drop.
struct PrintCapture {
    // Puts one card in the print list before the window opens, so the tests can see the batch
    // empty it.
    PrintCapture() { gPrintList.push_back(CurrentCardEntry()); }
    int layouts = 0;
    PrintList cards;
    // layouts and cards are declared above this member and already exist before the entry can call
    // the lambda, which counts each opening and copies the print list as it stood then.
    const ScopedEntry printLayout{QStringLiteral("PrintLayoutWindow"), [this] {
                                      ++layouts;
                                      cards = gPrintList;
                                  }};
};

// Binding links are tagged with the element's 1-based number, so LinkOf(1) is the first element of
// gElements.
QWidget* LinkOf(int index)
{
    return FindTagged(gDbBindingLinks, QString::number(index));
}

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so it is
// emitted by hand for the dialog to react; a text not in the box gives index -1.
void Choose(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
    emit box->activated(box->currentIndex());
}

// Binding editor answers: text items added in order, or a picture field.
ModalResponder BindTexts(const QList<QPair<bool, QString>>& items)
{
    // Each item picks a mode, fills its field or text, and clicks 图片框2 to append it; 超级按钮1 then
    // confirms. For {FirstName, " ", LastName} this yields the template "[FirstName] [LastName]".
    return [items](QDialog& dialog) {
        auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("组合框1"));
        for (const auto& [isField, text] : items) {
            if (isField) {
                Choose(mode, QStringLiteral("字段绑定"));
                Choose(dialog.findChild<QComboBox*>(QStringLiteral("组合框5")), text);
            } else {
                Choose(mode, QStringLiteral("文本内容"));
                dialog.findChild<QLineEdit*>(QStringLiteral("编辑框8_连接信息"))->setText(text);
            }
            QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("图片框2")), Qt::LeftButton);
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        return dialog.result();
    };
}

ModalResponder BindPicture(const QString& field)
{
    // Picks the field in the picture page's box and confirms; the dialog's result goes back to
    // ScriptedAnswers.
    return [field](QDialog& dialog) {
        Choose(dialog.findChild<QComboBox*>(QStringLiteral("组合框2")), field);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        return dialog.result();
    };
}

void Press(QWidget* window, const QString& name)
{
    // Clicks the named child; a wrong name gives a null widget here.
    QTest::mouseClick(window->findChild<QWidget*>(name), Qt::LeftButton);
}

// The thumbnails and the preview are made away from the window: waits until those
// asked for are shown.
void WaitUntilDrawn(const DatabaseBatchWindow& window)
{
    // Polls for up to 60 seconds while the event loop runs, so the results made away from the
    // window can arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Drawing(); }, 60000));
}

// "开始打印" prepares the cards away from the window, behind the busy box, and opens
// the layout when they are ready.
void PrintAndWait(QWidget* window, const PrintCapture& print)
{
    Press(window, QStringLiteral("超级按钮2"));
    // QTRY_COMPARE keeps the event loop running while it waits, which the card preparation needs
    // to reach the layout.
    QTRY_COMPARE_WITH_TIMEOUT(print.layouts, 1, 60000);
}

// Every test starts from the start state and a 9.0 by 5.5 cm card, whose units the tests take as
// 900 by 550.
class DatabaseBatch : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        gCardSize = kCardSize90x55;
    }
};
} // namespace

TEST_F(DatabaseBatch, EmployeesCardsBoundThroughTheEditor)
{
    NwindCopy nwind;
    gElements = {Rectangle(),
                 Text(20, 20, QStringLiteral("姓名")),
                 Text(20, 60, QStringLiteral("职务")),
                 Picture(Png(Qt::green), QStringLiteral("png"), {20, 110, 150, 180}),
                 Barcode(),
                 Qr(QStringLiteral("QR;4;0;0;中;$[FirstName] [LastName]"))};
    const ElementVector design = gElements;
    // The window takes the database path from gDialogText and leaves it empty, as the next checks
    // show.
    gDialogText = nwind.path();
    gTableName = QStringLiteral("Employees");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    window.show();
    EXPECT_EQ(gDialogText, QString());
    // The Employees table holds nine records and the first is shown.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("共9张,当前第1张"));
    EXPECT_TRUE(gPrintList.empty());

    // Two text groups stand 135 apart and three image groups 199 apart (270, 469, 668); the
    // rectangle gets none.
    QList<int> tops;
    for (const auto& group : gDbTextGroups + gDbImageGroups)
        tops << group->y();
    EXPECT_EQ(tops, (QList<int>{0, 135, 270, 469, 668}));
    EXPECT_EQ(window.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"))->maximum(), 660);
    EXPECT_EQ(gDbBindingGroups[0]->pos(), QPoint(5, 53));
    EXPECT_EQ(gDbBindingGroups[2]->pos(), QPoint(5, 115));
    // Scrolling by 100 moves the panel 画板2 up by the same 100.
    window.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"))->setValue(100);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("画板2"))->y(), -100);

    {
        // Responders answer the editors in the order the loop below opens them: element 2, 3, the
        // picture 4 and the barcode 5; the QR picture 6 opens none, so four responders serve five
        // calls.
        ScriptedAnswers answers;
        answers.HandleModal(BindTexts({{true, "FirstName"}, {false, " "}, {true, "LastName"}}));
        answers.HandleModal(BindTexts({{true, "Title"}}));
        answers.HandleModal([](QDialog& dialog) {
            const QStringList offered = [&] {
                QStringList items;
                auto* box = dialog.findChild<QComboBox*>(QStringLiteral("组合框2"));
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                return items;
            }();
            // Only the binary Photo column is offered to a plain picture, after the empty choice.
            EXPECT_EQ(offered, (QStringList{"[无]", "Photo"}));
            return BindPicture(QStringLiteral("Photo"))(dialog);
        });
        answers.HandleModal(BindPicture(QStringLiteral("LastName")));
        for (int i = 2; i <= 6; ++i)
            window.EditElementBinding(LinkOf(i)); // the QR picture (6) opens no editor
    }
    // Templates are indexed from 0, so element 2's template is entry 1.
    EXPECT_EQ(gBindingTemplates[1], QStringLiteral("[FirstName] [LastName]"));
    EXPECT_EQ(ElementAt(2).Content, QStringLiteral("Nancy Davolio"));
    EXPECT_EQ(ElementAt(3).Content, QStringLiteral("Sales Representative"));
    EXPECT_EQ(ElementAt(5).Content, QStringLiteral("TX;1;0;60;18;$DAVOLIO"));
    // The picture now holds Nancy Davolio's Photo, 192 by 223, yet its place stays as designed
    // (checked just below).
    EXPECT_EQ(ImageSizeFromBytes(ElementAt(4).Data), QSize(192, 223));
    EXPECT_EQ(ElementAt(1), design[0]);
    // design is 0-based while ElementAt is 1-based, hence i - 1.
    for (int i : {4, 5, 6})
        EXPECT_EQ(ElementAt(i).Rect, design[size_t(i - 1)].Rect) << i;

    WaitUntilDrawn(window);
    const QImage card = window.PreviewCard();
    ASSERT_EQ(card.size(), QSize(900, 550));
    EXPECT_EQ(DecodeCode39(card), QByteArray("DAVOLIO"));
    EXPECT_EQ(DecodeQr(card), QByteArray("Nancy Davolio"));

    // Going back from the first record stays on record 1.
    Press(&window, QStringLiteral("超级链接框1"));
    EXPECT_EQ(gCurrentRecord, 1);
    // Nine steps forward from record 1 stop at the last, 9, rather than 10.
    for (int i = 0; i < 9; ++i)
        Press(&window, QStringLiteral("超级链接框2"));
    EXPECT_EQ(gCurrentRecord, 9);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("标签2"))->text(), QStringLiteral("共9张,当前第9张"));
    EXPECT_EQ(ElementAt(2).Content, QStringLiteral("Anne Dodsworth"));
    WaitUntilDrawn(window);
    EXPECT_EQ(DecodeCode39(window.PreviewCard()), QByteArray("DODSWORTH"));

    // The close box cancels: the design comes back and the print list is emptied.
    gPrintList.push_back(CurrentCardEntry());
    window.close();
    EXPECT_EQ(gElements, design);
    EXPECT_TRUE(gPrintList.empty());
    EXPECT_EQ(print.layouts, 0);
}

TEST_F(DatabaseBatch, EmployeesOfferTheirTextColumnsToTextsAndBarcodes)
{
    NwindCopy nwind;
    gElements = {Text(20, 20, QStringLiteral("姓名")), Barcode()};
    gDialogText = nwind.path();
    gTableName = QStringLiteral("Employees");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    // Every text column of Employees with the empty choice first; the Photo column, offered to
    // pictures above, is not among them.
    const QStringList textColumns = {"[无]",      "LastName",  "FirstName", "Title",      "TitleOfCourtesy",
                                     "Address",   "City",      "Region",    "PostalCode", "Country",
                                     "HomePhone", "Extension", "Notes"};
    const auto items = [](QDialog& dialog, const QString& name) {
        QStringList shown;
        auto* box = dialog.findChild<QComboBox*>(name);
        for (int i = 0; box && i < box->count(); ++i)
            shown << box->itemText(i);
        return shown;
    };
    ScriptedAnswers answers;
    answers.HandleModal([&](QDialog& dialog) {
        EXPECT_EQ(items(dialog, QStringLiteral("组合框5")), textColumns);
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("选择夹1_连接信息"));
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("文本"));
        // Both editors are rejected, since only what they offer is checked here.
        return int(QDialog::Rejected);
    });
    answers.HandleModal([&](QDialog& dialog) {
        // A barcode draws a text: its picture page lists the text columns.
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("选择夹1_连接信息"));
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("图像"));
        EXPECT_EQ(items(dialog, QStringLiteral("组合框2")), textColumns);
        return int(QDialog::Rejected);
    });
    window.EditElementBinding(LinkOf(1));
    window.EditElementBinding(LinkOf(2));
}

TEST_F(DatabaseBatch, RecordsRepeatingAValueStillGetTheirOwnPictures)
{
    RecordSet table;
    table.AddField(QStringLiteral("名字"), AdoType::VarWChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    // The names repeat, but each row's photo differs: a wrapped copy, an empty one and a blue one
    // under ALPHA must each give their own picture.
    const QByteArray red = Png(Qt::red);
    const QByteArray blue = Png(Qt::blue);
    const struct {
        const char* name;
        QByteArray photo;
        QColor seen; // the middle of the photo's place
    } rows[] = {{"ALPHA", red, Qt::red},
                {"BRAVO", blue, Qt::blue},
                {"ALPHA", QByteArray("wrap") + red, Qt::red},
                {"BRAVO", QByteArray(), Qt::white},
                {"ALPHA", blue, Qt::blue}};
    for (const auto& row : rows)
        table.AddRow({TextValue(QString::fromLatin1(row.name)), BytesValue(row.photo)});
    // One in-memory table, 名片, with an empty first part to its name.
    MemorySources sources({{{QString(), QStringLiteral("名片")}, table}});
    gElements = {Picture(Png(Qt::green), QStringLiteral("png"), {20, 110, 150, 180}), Barcode(),
                 Qr(QStringLiteral("QR;4;0;0;中;$[名字]"))};
    gTableName = QStringLiteral("名片");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    // Templates are set directly, bypassing the editor, and ApplyRecordToAll puts them in force.
    gBindingTemplates[0] = QStringLiteral("[照片]");
    gBindingTemplates[1] = QStringLiteral("[名字]");
    window.ApplyRecordToAll();
    PrintAndWait(&window, print);
    // One card per record, five in all, in table order.
    ASSERT_EQ(print.cards.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QImage card = RenderPrintCard(print.cards[i]);
        EXPECT_EQ(DecodeCode39(card), QByteArray(rows[i].name)) << i;
        EXPECT_EQ(DecodeQr(card), QByteArray(rows[i].name)) << i;
        // (95, 200) is the middle of the picture's place {20, 110, 150, 180}: 20 + 150 / 2 and 110
        // + 180 / 2; an empty photo leaves it white.
        EXPECT_EQ(card.pixelColor(95, 200), rows[i].seen) << i;
    }
}

TEST_F(DatabaseBatch, ShippersPrintOneCardPerRecordInOrder)
{
    NwindCopy nwind;
    gElements = {Text(20, 20, QStringLiteral("公司")), Rectangle()};
    const ElementVector design = gElements;
    gDialogText = nwind.path();
    gTableName = QStringLiteral("Shippers");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    window.show();
    gBindingTemplates[0] = QStringLiteral("[CompanyName]");
    window.ApplyRecordToAll();
    // Moving to record 2 first does not change the output: printing still starts at record 1.
    Press(&window, QStringLiteral("超级链接框2"));
    Press(&window, QStringLiteral("超级按钮2"));
    // Busy: the other commands wait and the window cannot be closed meanwhile.
    if (print.layouts == 0) {
        EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("外形框1"))->isVisible());
        window.reject();
        EXPECT_TRUE(window.isVisible());
    }
    QTRY_COMPARE_WITH_TIMEOUT(print.layouts, 1, 60000);
    // Shippers holds three records, each giving one card.
    ASSERT_EQ(print.cards.size(), 3u);
    const QStringList names = {"Speedy Express", "United Package", "Federal Shipping"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(print.cards[size_t(i)].Elements[0].Content, names[i]);
        EXPECT_EQ(print.cards[size_t(i)].Elements[1], design[1]);
        EXPECT_EQ(PrintCardUnits(print.cards[size_t(i)].CardSize), QSize(900, 550));
    }
    EXPECT_EQ(print.layouts, 1);
    // After printing the design is back and the window has closed itself.
    EXPECT_EQ(gElements, design);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DatabaseBatch, CancelRestoresTheDesignAndEmptiesTheList)
{
    MemorySources sources(
        {{{QString(), QStringLiteral("名片")}, TextTable({"姓名", "电话"}, {{"张三", "123"}, {"李四", "456"}})}});
    gElements = {Text(20, 20, QStringLiteral("设计"))};
    const ElementVector design = gElements;
    gTableName = QStringLiteral("名片");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    window.show();
    // A template may mix field names, fixed text and a line break.
    gBindingTemplates[0] = QStringLiteral("[姓名]先生\r\n[电话]");
    window.ApplyRecordToAll();
    EXPECT_EQ(ElementAt(1).Content, QStringLiteral("张三先生\r\n123"));
    EXPECT_EQ(ElementAt(1).Rect.Left, 20);
    // The second line makes the text taller while its left edge stays put.
    EXPECT_GT(ElementAt(1).Rect.Height, design[0].Rect.Height);
    gPrintList.push_back(CurrentCardEntry());
    // 超级按钮5 cancels just as the close box does.
    Press(&window, QStringLiteral("超级按钮5"));
    EXPECT_EQ(gElements, design);
    EXPECT_TRUE(gPrintList.empty());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DatabaseBatch, EmptyAndFailedTablesDoNotOpen)
{
    // A table with a column but no rows.
    RecordSet empty = TextTable({"姓名"}, {});
    MemorySources sources({{{QString(), QStringLiteral("空表")}, empty}});
    gElements = {Text(20, 20, QStringLiteral("设计"))};
    const ElementVector design = gElements;
    PrintCapture print;
    {
        ScriptedAnswers answers;
        gTableName = QStringLiteral("空表");
        DatabaseBatchWindow window;
        EXPECT_FALSE(window.IsReady());
        EXPECT_EQ(answers.messages(),
                  QStringList{QStringLiteral("选中的数据表中没有任何数据,请确认数据表中包含至少一条数据")});
    }
    // The card PrintCapture added is gone although the window never became ready.
    EXPECT_TRUE(gPrintList.empty());
    {
        ScriptedAnswers answers;
        // No such table exists among the in-memory sources, so opening it fails.
        gTableName = QStringLiteral("无此表");
        DatabaseBatchWindow window;
        EXPECT_FALSE(window.IsReady());
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_TRUE(answers.messages().front().startsWith(QStringLiteral("打开数据表失败:")));
    }
    // Neither failure touches the design.
    EXPECT_EQ(gElements, design);
}

TEST_F(DatabaseBatch, PicturesNeverKeepThePreviousRecordAndUnbindingRestoresTheDesign)
{
    RecordSet table;
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    // The three rows give a picture behind leading bytes, no bytes, and bytes that are no picture.
    table.AddRow({BytesValue(QByteArray("wrap") + Png(Qt::blue))});
    table.AddRow({BytesValue(QByteArray())});
    table.AddRow({BytesValue(QByteArray("not a picture"))});
    MemorySources sources({{{QString(), QStringLiteral("相片")}, table}});
    CardElement designed = Picture(Png(Qt::green), QStringLiteral("png"), {30, 40, 200, 100});
    designed.Opacity = 50;
    // The designed picture is faded and has a prepared picture, which unbinding must bring back.
    designed.ProcessedPicture = PreparePicture(designed);
    gElements = {designed, Qr(QStringLiteral("QR;4;0;0;中"))};
    gTableName = QStringLiteral("相片");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    // A QR header without five parts leaves no picture, never the design's.
    EXPECT_TRUE(ElementAt(2).Data.isEmpty());
    EXPECT_TRUE(ElementAt(2).ProcessedPicture.isEmpty());

    gBindingTemplates[0] = QStringLiteral("[照片]");
    window.ApplyRecordToAll();
    // The blue picture is found inside the wrapped bytes.
    EXPECT_EQ(ImageFromOwnBytes(ElementAt(1).Data).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(ElementAt(1).ProcessedPicture.isEmpty());
    // Records 2 and 3 have no usable picture, so the element is left empty in its designed place
    // rather than showing record 1's.
    for (int record = 2; record <= 3; ++record) {
        Press(&window, QStringLiteral("超级链接框2"));
        EXPECT_TRUE(ElementAt(1).Data.isEmpty()) << record;
        EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty()) << record;
        EXPECT_EQ(ElementAt(1).Rect, designed.Rect);
    }
    // An empty template unbinds the element: its data and prepared picture both become the
    // design's prepared picture, not its original bytes.
    gBindingTemplates[0].clear();
    window.ApplyRecordToElement(QStringLiteral("1"));
    EXPECT_EQ(ElementAt(1).ProcessedPicture, designed.ProcessedPicture);
    EXPECT_EQ(ElementAt(1).Data, designed.ProcessedPicture);
}

TEST_F(DatabaseBatch, TableChooserListsChoosesAndCancels)
{
    NwindCopy nwind;
    RegisterDatabaseBatchWindows();
    gDialogText = nwind.path();
    {
        TableChooserDialog chooser;
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("列表框1"));
        // The fixture's tables are listed; the fourth is Shippers.
        ASSERT_EQ(list->count(), 9);
        EXPECT_EQ(list->item(3)->text(), QStringLiteral("Shippers"));
        // 超级按钮1 with no table selected leaves gTableName as it was.
        QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        EXPECT_EQ(gTableName, QString()); // nothing selected: nothing happens
        gTableName = QStringLiteral("Orders");
        // 超级按钮3 cancels, clearing both the chosen table and the path.
        QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("超级按钮3")), Qt::LeftButton);
        EXPECT_EQ(gTableName, QString());
        EXPECT_EQ(gDialogText, QString());
    }
    {
        ScriptedAnswers answers;
        // A path to no file lists nothing and reports that path.
        gDialogText = nwind.path() + QStringLiteral(".missing");
        TableChooserDialog chooser;
        EXPECT_EQ(chooser.findChild<QListWidget*>(QStringLiteral("列表框1"))->count(), 0);
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("无法读取数据表:") + gDialogText});
    }
    // RegisterDatabaseBatchWindows registers these three entries by name.
    EXPECT_TRUE(HasRegisteredEntry(QStringLiteral("DatabaseBatchWindow")));
    EXPECT_TRUE(HasRegisteredEntry(QStringLiteral("DatabaseLoginDialog")));
    EXPECT_TRUE(HasRegisteredEntry(QStringLiteral("TableChooserDialog")));
}

TEST_F(DatabaseBatch, PlainPicturesAreDrawnAsTheyAreAndAPendingPreparedPictureIsFinishedFirst)
{
    RecordSet table;
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    table.AddRow({BytesValue(Png(Qt::blue))});
    MemorySources sources({{{QString(), QStringLiteral("相片")}, table}});
    // A plain picture bound to the field, a plain one left unbound, and a faded one
    // whose prepared picture the designer is still making as the batch opens.
    const CardElement bound = Picture(Png(Qt::green), QStringLiteral("png"), {30, 40, 200, 100});
    const CardElement unbound = Picture(Png(Qt::red), QStringLiteral("png"), {300, 40, 200, 100});
    CardElement faded = Picture(Png(Qt::yellow), QStringLiteral("png"), {600, 40, 200, 100});
    gCardSize = kCardSize90x55;
    gElements = {bound, unbound, faded};
    // Fading the selected element starts its prepared picture away from the window, so one is
    // pending as the batch opens.
    gSelectedElement = 3;
    ElementAt(3).Opacity = 50;
    RedrawSelectedElement(ElementAt(3), &faded);
    ASSERT_TRUE(PreparedPicturesPending());
    // The local copy is faded the same way so PreparePicture gives the expected result.
    faded.Opacity = 50;

    gTableName = QStringLiteral("相片");
    PrintCapture print;
    DatabaseBatchWindow window;
    ASSERT_TRUE(window.IsReady());
    // Opening the batch finishes the pending picture before it backs up the design.
    EXPECT_FALSE(PreparedPicturesPending());
    ASSERT_EQ(gDbBatchBackup.size(), 3u);
    EXPECT_EQ(ImageFromOwnBytes(gDbBatchBackup[2].ProcessedPicture), ImageFromOwnBytes(PreparePicture(faded)));

    gBindingTemplates[0] = QStringLiteral("[照片]");
    window.ApplyRecordToAll();
    // The bound picture takes the field's picture and no prepared one; the unbound
    // one shows its designed picture.
    EXPECT_EQ(ImageFromOwnBytes(ElementAt(1).Data).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(ElementAt(1).ProcessedPicture.isEmpty());
    EXPECT_EQ(ElementAt(2).Data, unbound.Data);
    EXPECT_TRUE(ElementAt(2).ProcessedPicture.isEmpty());
    const QImage card = gElementList.RenderCard(WholeCardRect());
    // (130, 90) is the middle of the bound place {30, 40, 200, 100} and (400, 90) of the unbound
    // one at left 300.
    EXPECT_EQ(card.pixelColor(130, 90), QColor(Qt::blue));
    EXPECT_EQ(card.pixelColor(400, 90), QColor(Qt::red));
}
