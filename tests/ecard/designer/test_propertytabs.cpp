// The pages of the component properties dialog on their own: no dialog and no
// designer window, only a card surface whose prototypes give the controls.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "answers.h"
#include "testsupport.h"

#include "ecard/card/cardsurface.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/properties/browsertab.h"
#include "ecard/designer/properties/buttontab.h"
#include "ecard/designer/properties/editboxtab.h"
#include "ecard/designer/properties/graphicbuttontab.h"
#include "ecard/designer/properties/hyperlinktab.h"
#include "ecard/designer/properties/mediatab.h"
#include "ecard/designer/properties/shapetab.h"
#include "ecard/designer/state.h"
#include "platform/bounds.h"

namespace {

using MakeTab = std::function<std::unique_ptr<PropertyTab>()>;
// Wraps a tab type in a factory so the case tables can hold different tab types and build a fresh
// one per case.
template <class T> MakeTab Maker()
{
    return [] { return std::make_unique<T>(); };
}

template <class T = QWidget> T* Named(QWidget& tab, const char* name)
{
    // A missing child records a failure naming the field; the null pointer is still returned to
    // the caller.
    T* child = tab.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Type(QWidget& tab, const char* name, const QString& text)
{
    auto* field = Named<QLineEdit>(tab, name);
    // Selecting all and pressing Backspace clears the field through key events, so the field's
    // handlers see edits as from the keyboard; empty text then leaves it cleared.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

// Only a CardSurfaceWindow is built, whose prototypes give the controls; no dialog or designer
// window.
class PropertyTabTest : public StateTest {
protected:
    // A component of the tab's kind: a clone of the surface's prototype.
    CardComponent Component(const PropertyTab& tab)
    {
        CardComponent record;
        // The kind is the tab's KindNumber as decimal text, and the control is a clone of the
        // surface's prototype for that number.
        record.kind = QString::number(tab.KindNumber());
        record.control = surface.ClonePrototype(tab.KindNumber());
        return record;
    }

    CardSurfaceWindow surface;
};

// Each bounded field: a typed value outside the bounds is refused with its message and
// nothing reaches the control; a value inside is applied.
TEST_F(PropertyTabTest, AnOutOfRangeValueIsRefusedAndAnInRangeOneApplied)
{
    using Read = std::function<int(const CardComponent&)>;
    // Each case names the bounded field, a value it refuses, the message shown, a value it takes
    // and a reader for where that value lands on the component.
    const struct {
        const char* tab;
        MakeTab make;
        const char* field;
        const char* refused;
        const char* message;
        const char* taken;
        Read read;
    } cases[] = {
        {"graphic button", Maker<GraphicButtonPropertyTab>(), "编辑框2", "501", "文本大小应在1到500之间", "12",
         [](const CardComponent& r) { return r.font.size; }},
        {"hyperlink", Maker<HyperlinkPropertyTab>(), "编辑框12", "0", "文本大小应在1到500之间", "14",
         [](const CardComponent& r) { return static_cast<HyperlinkControl*>(r.Control())->FontSize(); }},
        {"button", Maker<ButtonPropertyTab>(), "编辑框11", "501", "文本大小应在1到500之间", "20",
         [](const CardComponent& r) { return r.Control()->font().pointSize(); }},
        {"button, emptied size", Maker<ButtonPropertyTab>(), "编辑框11", "", "文本大小应在1到500之间", "1",
         [](const CardComponent& r) { return r.Control()->font().pointSize(); }},
        {"shape box", Maker<ShapeBoxPropertyTab>(), "编辑框5", "101", "线条宽度应在0到100之间", "100",
         [](const CardComponent& r) { return static_cast<ShapeBoxControl*>(r.Control())->LineWidth(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::unique_ptr<PropertyTab> tab = c.make();
        CardComponent record = Component(*tab);
        // Loaded first so every other field holds the control's own values and only the typed
        // field differs.
        tab->Load(record);
        const int before = c.read(record);
        {
            // Scoped so this collector ends before the second begins, each comparing only its own
            // messages.
            ScriptedAnswers answers;
            Type(*tab, c.field, QString::fromUtf8(c.refused));
            EXPECT_FALSE(tab->Check());
            EXPECT_EQ(answers.messages(), QStringList{QString::fromUtf8(c.message)});
        }
        // A failed Check wrote nothing to the control or record.
        EXPECT_EQ(c.read(record), before);
        ScriptedAnswers answers;
        Type(*tab, c.field, QString::fromUtf8(c.taken));
        ASSERT_TRUE(tab->Check());
        // Apply with fresh false, so the control keeps its size and only the settings change.
        tab->Apply(record, record.Control(), false);
        // For the button case "20" makes the control's font pointSize 20.
        EXPECT_EQ(c.read(record), QString::fromUtf8(c.taken).toInt());
        EXPECT_TRUE(answers.messages().isEmpty());
    }
}

// Texts longer than a card stores: the edit box's content and a mail target.
TEST_F(PropertyTabTest, ATextLongerThanACardStoresIsRefused)
{
    // One character over the stored limit.
    const QString tooLong(kMostStoredTextChars + 1, QLatin1Char('x'));
    {
        EditBoxPropertyTab tab;
        Named<QPlainTextEdit>(tab, "编辑框13")->setPlainText(tooLong);
        ScriptedAnswers answers;
        EXPECT_FALSE(tab.Check());
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("文字不能超过32767个字符")});
    }
    HyperlinkPropertyTab tab;
    // 单选框1 selects the mail kind, so the body in 编辑框8 is checked against the limit.
    Named<QRadioButton>(tab, "单选框1")->click();
    Named<QPlainTextEdit>(tab, "编辑框8")->setPlainText(tooLong);
    ScriptedAnswers answers;
    EXPECT_FALSE(tab.Check());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("文字不能超过32767个字符")});
    // As a web link the mail fields do not count.
    Named<QRadioButton>(tab, "单选框2")->click();
    // The same overlong body passes once the kind is a web link.
    EXPECT_TRUE(tab.Check());
}

// A tab loaded from one control and applied to a fresh clone gives the clone the same
// settings. Loading runs none of the fields' handlers: the title with ";" stays.
TEST_F(PropertyTabTest, LoadedFieldsApplyTheSameSettingsToAnotherControl)
{
    using Setup = std::function<void(CardComponent&)>;
    using Same = std::function<void(const CardComponent& from, const CardComponent& to)>;
    // Each case sets a clone up, loads the tab from it and applies it to a second, untouched
    // clone, then compares the two.
    const struct {
        const char* tab;
        MakeTab make;
        Setup setup;
        Same same;
    } cases[] = {
        {"browser", Maker<BrowserPropertyTab>(),
         [](CardComponent& r) { r.Control()->SetTag(QStringLiteral("https://example.cn/")); },
         [](const CardComponent& a, const CardComponent& b) { EXPECT_EQ(a.Control()->Tag(), b.Control()->Tag()); }},
        {"graphic button", Maker<GraphicButtonPropertyTab>(),
         [](CardComponent& r) {
             // The ";" would bring the semicolon message if typed; since Load runs no handlers it
             // stays, and the answers list stays empty.
             r.Control()->SetTag(QStringLiteral("a;b"));
             r.font.size = 14;
             r.font.bold = true;
             r.font.underline = true;
             r.textColour = 0x0000FF;
         },
         [](const CardComponent& a, const CardComponent& b) {
             EXPECT_EQ(b.Control()->Tag(), QStringLiteral("a;b"));
             EXPECT_EQ(a.font.size, b.font.size);
             EXPECT_EQ(a.font.bold, b.font.bold);
             EXPECT_EQ(a.font.underline, b.font.underline);
             EXPECT_EQ(a.textColour, b.textColour);
         }},
        {"mail hyperlink", Maker<HyperlinkPropertyTab>(),
         [](CardComponent& r) {
             auto* link = static_cast<HyperlinkControl*>(r.Control());
             link->SetTitle(QStringLiteral("Mail"));
             link->SetLinkKind(0);
             // The body's %0d must survive the split into lines on Load and the join on Apply
             // unchanged.
             link->SetMailTarget(QStringLiteral("me@example.cn?subject=Hi&Body=one%0dtwo"));
             link->SetFontSize(11);
         },
         [](const CardComponent& a, const CardComponent& b) {
             auto* from = static_cast<HyperlinkControl*>(a.Control());
             auto* to = static_cast<HyperlinkControl*>(b.Control());
             EXPECT_EQ(to->Title(), from->Title());
             EXPECT_EQ(to->LinkKind(), 0);
             EXPECT_EQ(to->MailTarget(), from->MailTarget());
             EXPECT_EQ(to->FontSize(), 11);
         }},
        {"ellipse", Maker<ShapeBoxPropertyTab>(),
         [](CardComponent& r) {
             auto* shape = static_cast<ShapeBoxControl*>(r.Control());
             shape->SetShape(1);
             shape->SetFillColour(0x00FF00);
             shape->SetLineWidth(3);
             shape->SetLineStyle(2);
         },
         [](const CardComponent& a, const CardComponent& b) {
             auto* from = static_cast<ShapeBoxControl*>(a.Control());
             auto* to = static_cast<ShapeBoxControl*>(b.Control());
             EXPECT_EQ(to->Shape(), 1);
             EXPECT_EQ(to->FillColour(), from->FillColour());
             EXPECT_EQ(to->LineWidth(), 3);
             EXPECT_EQ(to->LineStyle(), 2);
         }},
        {"button", Maker<ButtonPropertyTab>(),
         [](CardComponent& r) {
             static_cast<ButtonControl*>(r.Control())->SetCaption(QStringLiteral("Go"));
             QFont font = r.Control()->font();
             font.setPointSize(16);
             font.setItalic(true);
             font.setStrikeOut(true);
             r.Control()->setFont(font);
         },
         [](const CardComponent& a, const CardComponent& b) {
             EXPECT_EQ(static_cast<ButtonControl*>(b.Control())->Caption(), QStringLiteral("Go"));
             EXPECT_EQ(b.Control()->font().pointSize(), 16);
             EXPECT_EQ(b.Control()->font().italic(), a.Control()->font().italic());
             EXPECT_TRUE(b.Control()->font().strikeOut());
         }},
        {"multi-line edit box", Maker<EditBoxPropertyTab>(),
         [](CardComponent& r) {
             auto* edit = static_cast<EditBoxControl*>(r.Control());
             edit->SetMultiLine(true);
             edit->SetContent(QStringLiteral("one\r\ntwo"));
             edit->SetScrollBars(3);
             // The clone ends at 120 x 70 too, so the edit box tab carries its size across.
             edit->SetRect(QRect(0, 0, 120, 70));
         },
         [](const CardComponent& a, const CardComponent& b) {
             auto* from = static_cast<EditBoxControl*>(a.Control());
             auto* to = static_cast<EditBoxControl*>(b.Control());
             EXPECT_TRUE(to->MultiLine());
             EXPECT_EQ(to->Content(), from->Content());
             EXPECT_EQ(to->ScrollBars(), 3);
             EXPECT_EQ(to->size(), QSize(120, 70));
         }},
        {"media player", Maker<MediaPlayerPropertyTab>(),
         [](CardComponent& r) {
             auto* player = static_cast<MediaPlayerControl*>(r.Control());
             player->SetDisplayMode(QStringLiteral("mini"));
             player->SetTag(QStringLiteral("关闭/媒体/歌.mp3"));
         },
         [](const CardComponent& a, const CardComponent& b) {
             auto* from = static_cast<MediaPlayerControl*>(a.Control());
             auto* to = static_cast<MediaPlayerControl*>(b.Control());
             EXPECT_EQ(to->DisplayMode(), QStringLiteral("mini"));
             EXPECT_EQ(to->Tag(), from->Tag());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::unique_ptr<PropertyTab> tab = c.make();
        CardComponent from = Component(*tab);
        c.setup(from);
        // A second clone, not a copy of the first, so only what the tab applies can make it match.
        CardComponent to = Component(*tab);
        ScriptedAnswers answers;
        tab->Load(from);
        ASSERT_TRUE(tab->Check());
        tab->Apply(to, to.Control(), false);
        c.same(from, to);
        // No step from Load to Apply may show any message.
        EXPECT_TRUE(answers.messages().isEmpty());
    }
}

// A fresh control takes the kind's new size; an edited one keeps its own (a hyperlink
// is 80 x 26 either way).
TEST_F(PropertyTabTest, AFreshControlTakesTheKindsNewSize)
{
    // fresh is the size the kind takes when new, edited the size kept otherwise; a hyperlink is 80
    // x 26 in both.
    const struct {
        const char* tab;
        MakeTab make;
        QSize fresh, edited;
    } cases[] = {
        {"shape box", Maker<ShapeBoxPropertyTab>(), {120, 120}, {33, 44}},
        {"button", Maker<ButtonPropertyTab>(), {80, 60}, {33, 44}},
        {"hyperlink", Maker<HyperlinkPropertyTab>(), {80, 26}, {80, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const std::unique_ptr<PropertyTab> tab = c.make();
        for (bool fresh : {true, false}) {
            // A new clone each round so the first round's resize does not carry into the second.
            CardComponent record = Component(*tab);
            record.Control()->SetRect(QRect(5, 6, 33, 44));
            // E.g. a button at 33 x 44 becomes 80 x 60 with fresh true and stays 33 x 44 with
            // false; the position 5, 6 is kept either way.
            tab->Apply(record, record.Control(), fresh);
            EXPECT_EQ(record.Control()->geometry(), QRect(QPoint(5, 6), fresh ? c.fresh : c.edited)) << fresh;
        }
    }
}
