#pragma once
// The real electronic designer on a blank card, with the runtime's operations
// registered, and small helpers for project files.
#include <QDir>
#include <QTemporaryDir>

#include "../designer/ecardfixture.h"
#include "ecard/runtime/ecardfile.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/runtime.h"
#include "platform/files.h"
#include "shell/namedentries.h"
#include "shell/state.h"

class RuntimeTest : public ECardTest {
protected:
    void SetUp() override
    {
        ECardTest::SetUp();
        RegisterECardRuntime();
        ASSERT_TRUE(folder.isValid());
    }
    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Saves the open card as folder/name.vte, answering every question.
    QStringList Save(const QString& name)
    {
        ScriptedAnswers answers;
        answers.Answer(true, name);
        answers.Answer(true, folder.path());
        if (QFile::exists(PathOf(name + QStringLiteral(".vte"))))
            answers.Answer(true);
        SaveECardProject();
        return answers.messages();
    }

    // A fresh designer whose new-project dialog opens path; the messages shown.
    QStringList Reopen(const QString& path)
    {
        designer.reset();
        ResetProgramState();
        RegisterECardDesigner();
        RegisterECardRuntime();
        ScriptedAnswers answers;
        answers.HandleModal([path](QDialog& dialog) {
            gDialogText = path;
            RunNamedEntry(QStringLiteral("OpenECardProject"));
            if (dialog.result() != QDialog::Accepted)
                dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
            return dialog.result();
        });
        designer = std::make_unique<ECardDesignerWindow>();
        designer->InitDesignerWindow();
        designer->show();
        return answers.messages();
    }

    QTemporaryDir folder;
};
