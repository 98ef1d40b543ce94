#include "platform/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Converts texts to and from GB18030 bytes with Qt's string codecs, counts a text's encoded bytes,
// and upper-cases ASCII letters only.
QByteArray ToGb(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString FromGb(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

int GbLength(const QString& text)
{
    return int(ToGb(text).size());
}

QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // Subtracting the fixed case distance turns 'q' into 'Q'; any other character stays as it
        // is.
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return out;
}
