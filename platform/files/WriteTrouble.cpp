// The texts of noted write errors.
#include "platform/files/WriteTrouble.h"

#include <cerrno>
#include <cstring>

namespace imvaro {

QString writeErrorText(int error) {
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return QStringLiteral("No permission to write in that folder.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("No space left on the disk.");
    case ENOENT:
        return QStringLiteral("The folder does not exist.");
    case ENOTDIR:
        // A part of the path that should be a folder is a file.
        return QStringLiteral("A file is in the way where a folder should be.");
    case EISDIR:
        return QStringLiteral("A folder of that name is in the way.");
    default:
        break;
    }
    // The C library's own text for the rest.
    char buffer[256] = {};
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text) + QLatin1Char('.');
}

} // namespace imvaro
