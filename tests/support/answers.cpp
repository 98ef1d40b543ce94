/*
 * Serves the program's questions and modal windows from two queues in the order they were filled,
 * and records each request in asked. Both responders are installed as scoped hooks in the
 * constructor, so they stay in place until destruction. Plain messages take no queued answer. A
 * question or modal window with nothing queued fails the test. The destructor fails the test if
 * any queued item was never used.
 */
#include "answers.h"

#include <gtest/gtest.h>

#include <QDialog>

ScriptedAnswers::ScriptedAnswers()
    : askHook_(AskResponderHook(),
               [this](const AskRequest& request) {
                   // Every request is recorded, messages included, before its answer is chosen;
                   // messages() reads them back from this list.
                   asked.append(request);
                   if (request.kind == AskKind::Message)
                       return AskAnswer{true, {}};
                   // With no queued answer the test fails, and the default AskAnswer is returned
                   // in its place.
                   if (answers_.empty()) {
                       ADD_FAILURE() << "unexpected question: " << request.text.toStdString();
                       return AskAnswer{};
                   }
                   AskAnswer answer = answers_.front();
                   answers_.pop_front();
                   return answer;
               }),
      modalHook_(ModalResponderHook(), [this](QDialog& dialog) {
          if (modals_.empty()) {
              ADD_FAILURE() << "unexpected modal window: " << dialog.objectName().toStdString();
              // An unexpected modal window is answered as rejected.
              return int(QDialog::Rejected);
          }
          ModalResponder handler = modals_.front();
          modals_.pop_front();
          return handler(dialog);
      })
{
}

ScriptedAnswers::~ScriptedAnswers()
{
    // Leftover answers mean the code under test asked fewer questions than the test expected.
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " queued answers were not asked for";
    EXPECT_TRUE(modals_.empty()) << modals_.size() << " queued modal handlers were not used";
}

void ScriptedAnswers::Answer(bool accepted, const QString& text)
{
    answers_.push_back({accepted, text});
}

void ScriptedAnswers::HandleModal(ModalResponder handler)
{
    modals_.push_back(std::move(handler));
}

QStringList ScriptedAnswers::messages() const
{
    QStringList out;
    for (const AskRequest& r : asked)
        if (r.kind == AskKind::Message)
            out << r.text;
    return out;
}
