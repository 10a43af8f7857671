/*
 * Maps system error numbers to Japanese reasons, giving numbers with the same meaning for the user
 * one shared text.
 */
#include "storage/SystemError.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace lw {

QString systemErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return u"アクセスが拒否されました"_s;
    case ENOENT:
        return u"ファイルまたはフォルダーが見つかりません"_s;
    case EROFS:
        return u"読み取り専用のファイルシステムです"_s;
    case ENOSPC:
        return u"ディスクの空き容量が足りません"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"ディスクの使用量の上限に達しました"_s;
#endif
    case EFBIG:
        return u"ファイルが大きすぎます"_s;
    case EISDIR:
        return u"フォルダーです"_s;
    case ENOTDIR:
        return u"パスの途中にフォルダーでないものがあります"_s;
    case ELOOP:
        return u"シンボリックリンクが循環しています"_s;
    case ENAMETOOLONG:
        return u"ファイル名が長すぎます"_s;
    case EIO:
        return u"入出力エラーが起きました"_s;
    case EMFILE:
    case ENFILE:
        return u"開いているファイルが多すぎます"_s;
    case EBUSY:
    case ETXTBSY:
        return u"ファイルが使用中です"_s;
    case ENXIO:
        return u"読み書きする相手のいない特殊ファイルです"_s;
    default:
        // The number goes in first and the system's words last, so a "%1" within those words is
        // not taken for a placeholder. The number keeps an uncommon error identifiable.
        return u"システムエラー %1 (%2)"_s.arg(error).arg(qt_error_string(error));
    }
}

} // namespace lw
