#include "batch/dbbinding.h"

#include <algorithm>
#include <vector>

#include "platform/imagebytes.h"

QString ExpandBindingTemplate(const QString& bindingTemplate, const FieldTextReader& readField)
{
    QString result;
    bool inItem = false;
    qsizetype start = 0;
    for (qsizetype j = 0; j < bindingTemplate.size(); ++j) {
        const QChar c = bindingTemplate.at(j);
        if (inItem) {
            if (c == QLatin1Char(']')) {
                result += readField(bindingTemplate.mid(start + 1, j - start - 1));
                inItem = false;
            }
        } else if (c == QLatin1Char('[')) {
            inItem = true;
            start = j;
        } else {
            result += c;
        }
    }
    return result;
}

QString RemoveLastBindingItem(const QString& bindingTemplate)
{
    QString t = bindingTemplate;
    if (t.isEmpty())
        return t;
    if (t.endsWith(QLatin1Char(']'))) {
        const qsizetype open = t.lastIndexOf(QLatin1Char('['));
        if (open >= 0)
            return t.left(open);
    }
    if (t.endsWith(QStringLiteral("\r\n")))
        return t.left(t.size() - 2);
    // A character outside the basic plane is two UTF-16 units.
    if (t.size() >= 2 && t.back().isLowSurrogate() && t.at(t.size() - 2).isHighSurrogate())
        return t.left(t.size() - 2);
    return t.left(t.size() - 1);
}

bool IsBindingLiteralAllowed(const QString& text)
{
    return !text.contains(QLatin1Char('[')) && !text.contains(QLatin1Char(']'));
}

QString PictureTemplateField(const QString& bindingTemplate)
{
    const qsizetype open = bindingTemplate.indexOf(QLatin1Char('['));
    if (open < 0 || bindingTemplate.size() - open - 2 <= 0)
        return QString();
    return bindingTemplate.mid(open + 1, bindingTemplate.size() - open - 2);
}

QByteArray StripImageHeader(const QByteArray& picture)
{
    struct Signature {
        QByteArrayView bytes;
        const char* format;
    };
    static const Signature kSignatures[] = {
        {"\xFF\xD8\xFF", "jpeg"}, {"BM", "bmp"}, {"\x89PNG", "png"}};
    // Every place a signature starts within the reach of a wrapper, nearest first.
    // Only the reach is searched: a photo of many KiB is not read through for them.
    const QByteArrayView reach = QByteArrayView(picture).first(std::min(picture.size(), kImageWrapperReach + 3));
    std::vector<std::pair<qsizetype, const char*>> cuts;
    for (const Signature& s : kSignatures) {
        for (qsizetype at = reach.indexOf(s.bytes); at >= 0 && at < kImageWrapperReach;
             at = reach.indexOf(s.bytes, at + 1))
            cuts.emplace_back(at, s.format);
    }
    std::sort(cuts.begin(), cuts.end());
    // A wrapper's own text may hold "BM": a cut whose picture header does not read
    // gives way to the next. Only the header is read, in place.
    for (const auto& [cut, format] : cuts) {
        const QByteArray rest = QByteArray::fromRawData(picture.constData() + cut, picture.size() - cut);
        if (ImageHeaderSize(rest, format).isValid())
            return picture.mid(cut);
    }
    // None reads: the cut is at the first signature anywhere.
    qsizetype first = -1;
    for (const Signature& s : kSignatures) {
        const qsizetype found = picture.indexOf(s.bytes);
        if (found >= 0 && (first < 0 || found < first))
            first = found;
    }
    return first < 0 ? picture : picture.mid(first);
}

QByteArray TextToBytes(const QString& hex)
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        bytes.append(char(HexToInt(hex.mid(i, 2))));
    return bytes;
}

qint64 HexToInt(const QString& hex)
{
    // Only the low 60 bits are kept, so a long run never overflows.
    constexpr quint64 kKept = (quint64(1) << 60) - 1;
    quint64 value = 0;
    for (const QChar c : hex) {
        int digit = 0;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        value = ((value << 4) | quint64(digit)) & kKept;
    }
    return qint64(value);
}
