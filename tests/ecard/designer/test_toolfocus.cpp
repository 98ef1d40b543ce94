#include "ecardfixture.h"

#include <QDialog>

// The designer's buttons leave the keys with the design surface: after a click on
// the kind strip or a command button the arrows still move the selected component.
TEST_F(ECardTest, ButtonsLeaveTheKeysWithTheDesignSurface)
{
    Open();
    const int n = Add(6, {10, 10, 40, 40});
    QTest::mouseClick(Client(), Qt::LeftButton, {}, {20, 20});
    ASSERT_EQ(gSelectedComponent, n);
    QAbstractButton* kind = nullptr;
    for (auto* button : designer->findChildren<QAbstractButton*>(QStringLiteral("超级按钮13")))
        if (button->property("tag").toString() == QLatin1String("6"))
            kind = button;
    ASSERT_NE(kind, nullptr);
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) { // the new component's properties: cancelled
        dialog.reject();
        return dialog.result();
    });
    const QList<QWidget*> buttons{kind, Child("z_超级按钮15"), Child("超级按钮14")}; // a kind, 复制, 上移
    for (QWidget* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const int left = RectOf(n).left();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), Sink());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(RectOf(n).left(), left + 1);
    }
    // A field of the properties still takes the keys when clicked.
    auto* field = Child<QLineEdit>("编辑框_左边");
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
}
