#pragma once
// Answers the program's modal questions in tests and records what was asked.
// While an object lives (kept through program state resets), every AskYesNo/ShowMessage/AskText/AskFolder/... call
// takes the next queued answer (a Message needs none) and RunModal hands the dialog to the queued modal handler.
// Unanswered questions fail the test and answer "cancel".
#include <QList>
#include <deque>

#include "platform/dialogs.h"
#include "scopedhook.h"

class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // Queue the answer to the next question (not needed for plain messages).
    void Answer(bool accepted, const QString& text = QString());
    // Queue the handler of the next modal dialog.
    void HandleModal(ModalResponder handler);

    QList<AskRequest> asked;      // every question and message, in order
    QStringList messages() const; // texts of the plain messages shown

private:
    std::deque<AskAnswer> answers_;
    std::deque<ModalResponder> modals_;
    ScopedHook<AskResponder> askHook_;
    ScopedHook<ModalResponder> modalHook_;
};
