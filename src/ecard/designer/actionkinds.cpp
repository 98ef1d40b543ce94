/*
 * Maps action kind tags 1..10 to their names and back, packs one action entry as its kind name
 * followed by its parameters, and reads back the first field of a packed entry as the text of an
 * event list row.
 */
#include "ecard/designer/actionkinds.h"

#include "ecard/designer/packedlist.h"

namespace {

constexpr const char* kKindNames[kActionKindCount] = {
    "发送邮件",   "退出程序",     "延时操作", "弹出信息框", "打开文件",
    "打开文件夹", "网络提交数据", "浏览网页", "多媒体播放", "页面跳转",
};

} // namespace

QString ActionKindName(int tag)
{
    // Tags are 1-based over the name table, so tag 3 reads kKindNames[2], 延时操作.
    return tag >= 1 && tag <= kActionKindCount ? QString::fromUtf8(kKindNames[tag - 1]) : QString();
}

int ActionKindFromName(const QString& name)
{
    for (int tag = 1; tag <= kActionKindCount; ++tag) {
        if (name == QString::fromUtf8(kKindNames[tag - 1]))
            return tag;
    }
    return 0;
}

QString ActionEntry::Encode() const
{
    return EncodeFieldList(QStringList{kind} + parameters);
}

QString ActionRowText(const QString& entry)
{
    const QStringList fields = UnpackFieldList(entry);
    return fields.isEmpty() ? QString() : fields.first();
}
