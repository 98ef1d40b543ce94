#include "testsupport.h"

#include "platform/programstate.h"

void StateTest::SetUp()
{
    ResetProgramState();
}

QString FixturePath(const QString& name)
{
    return QStringLiteral(CARD_TEST_FIXTURES "/") + name;
}
