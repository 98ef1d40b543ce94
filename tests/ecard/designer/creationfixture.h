#pragma once
// The designer with the dialogs of creation and adjustment answered the way a user
// answers them: a picture from the picture sources, the text dialog, the component
// properties dialog and the page picker.
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>

#include "../../document/cardpictures.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/pagepicker.h"
#include "ecard/designer/propertiesdialog.h"
#include "ecardfixture.h"
#include "platform/imagebytes.h"
#include "shell/state.h"

class CreationTest : public ECardTest {
protected:
    // A plain picture of the size as PNG bytes.
    static QByteArray PictureBytes(QSize size, QColor colour = QColor(40, 120, 200))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return ImageToBytes(image, "PNG");
    }

    // The picture sources hand back bytes (empty: cancelled) and element data.
    static void AnswerPicture(ScriptedAnswers& answers, const QByteArray& bytes, const QString& data = QString())
    {
        answers.HandleModal([bytes, data](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("PictureSourceDialog"));
            gDialogBytes = bytes;
            gDialogText = data;
            return bytes.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
    }

    // The page picker: row page (1-based) is picked.
    static void AnswerPage(ScriptedAnswers& answers, int page = 1)
    {
        answers.HandleModal([page](QDialog& dialog) {
            auto& picker = dynamic_cast<PagePickerDialog&>(dialog);
            picker.findChild<QListWidget*>(QStringLiteral("超级列表框1"))->setCurrentRow(page - 1);
            picker.PickPage();
            return dialog.result();
        });
    }

    // A dialog answered by fill, then its button (确认 超级按钮1 or 取消 超级按钮3).
    static void AnswerDialog(ScriptedAnswers& answers, const QString& name, std::function<void(QDialog&)> fill,
                             bool confirm = true)
    {
        answers.HandleModal([name, fill, confirm](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), name);
            if (fill)
                fill(dialog);
            dialog.findChild<QAbstractButton*>(confirm ? QStringLiteral("超级按钮1") : QStringLiteral("超级按钮3"))
                ->click();
            return dialog.result();
        });
    }
    static void AnswerProperties(ScriptedAnswers& answers, std::function<void(QDialog&)> fill, bool confirm = true)
    {
        AnswerDialog(answers, QStringLiteral("ComponentPropertiesDialog"), std::move(fill), confirm);
    }
    static void AnswerText(ScriptedAnswers& answers, std::function<void(QDialog&)> fill, bool confirm = true)
    {
        AnswerDialog(answers, QStringLiteral("TextPropertiesDialog"), std::move(fill), confirm);
    }

    template <class T = QWidget> static T* In(QDialog& dialog, const char* name)
    {
        T* child = dialog.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Type(QDialog& dialog, const char* name, const QString& text)
    {
        auto* field = In<QLineEdit>(dialog, name);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Creates a component of the kind through its dialog and the page picker.
    int CreateThroughDialog(int kind, std::function<void(QDialog&)> fill = {}, int page = 1)
    {
        ScriptedAnswers answers;
        AnswerProperties(answers, std::move(fill));
        AnswerPage(answers, page);
        designer->Commands()->CreateComponent(QString::number(kind));
        return int(gComponents.size());
    }

    // 调整组件属性 (按钮888) on the selected component.
    void AdjustSelected() { Click("按钮888"); }

    // Adjusts the selected component through the properties dialog.
    void AdjustThroughDialog(std::function<void(QDialog&)> fill, bool confirm = true)
    {
        ScriptedAnswers answers;
        AnswerProperties(answers, std::move(fill), confirm);
        AdjustSelected();
    }
};
