#include "designerfixture.h"

// The tool strip's buttons leave the keys with the canvas: after a click on the strip
// the arrows and Ctrl+Z still act on the selected element.
TEST_F(DesignerTest, ToolButtonsLeaveTheKeysWithTheCanvas)
{
    Open({Box(100, 50, 200, 100)});
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_EQ(gSelectedElement, 1);
    QTest::mouseClick(Child("超级按钮9"), Qt::LeftButton); // 复制
    ASSERT_EQ(QApplication::focusWidget(), Canvas());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(ElementAt(1).Rect.Left, 101);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ElementAt(1).Rect.Left, 100);
    QTest::mouseClick(Child("超级按钮16"), Qt::LeftButton); // 恢复
    EXPECT_EQ(ElementAt(1).Rect.Left, 101);
    EXPECT_EQ(QApplication::focusWidget(), Canvas());
    // A field of the panel still takes the keys when clicked.
    auto* field = Child<QLineEdit>("编辑框3");
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
}
