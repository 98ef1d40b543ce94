#include "ecard/designer/actionkinds.h"

#include "ecard/designer/packedlist.h"

namespace {

struct KindInfo {
    const char* name;
    int parameters;
};
constexpr KindInfo kKinds[kActionKindCount] = {
    {"发送邮件", 3},   {"退出程序", 0},     {"延时操作", 1}, {"弹出信息框", 2}, {"打开文件", 2},
    {"打开文件夹", 1}, {"网络提交数据", 3}, {"浏览网页", 2}, {"多媒体播放", 2}, {"页面跳转", 1},
};

} // namespace

QString ActionKindName(int tag)
{
    return tag >= 1 && tag <= kActionKindCount ? QString::fromUtf8(kKinds[tag - 1].name) : QString();
}

int ActionKindFromName(const QString& name)
{
    for (int tag = 1; tag <= kActionKindCount; ++tag) {
        if (name == QString::fromUtf8(kKinds[tag - 1].name))
            return tag;
    }
    return 0;
}

int ActionParameterCount(int tag)
{
    return tag >= 1 && tag <= kActionKindCount ? kKinds[tag - 1].parameters : 0;
}

QString ActionEntry::Encode() const
{
    return EncodeFieldList(QStringList{kind} + parameters);
}

ActionEntry ActionEntry::Decode(const QString& entry)
{
    QStringList fields = UnpackFieldList(entry);
    ActionEntry result;
    if (!fields.isEmpty())
        result.kind = fields.takeFirst();
    result.parameters = fields;
    return result;
}

QString ActionRowText(const QString& entry)
{
    const QStringList fields = UnpackFieldList(entry);
    return fields.isEmpty() ? QString() : fields.first();
}
