/*
 * Maps the errno of a failed system call to the CAS code the suite reports, so that related errors
 * share one code (ENOTDIR and ENAMETOOLONG both become path_not_found).
 */
#include "cas_codes.h"

#include <cerrno>

CasCode cas_code_for_errno(int error)
{
    switch (error) {
    case ENOENT:
        return CasCode::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
        return CasCode::path_not_found;
    case EMFILE:
    case ENFILE:
        return CasCode::too_many_open_files;
    case ENOMEM:
        return CasCode::insufficient_memory;
    case EROFS:
        return CasCode::write_protected;
    case EIO:
        return CasCode::drive_not_ready;
    case ENOSPC:
    case EDQUOT:
        return CasCode::disk_full;
    case EEXIST:
        return CasCode::file_exists;
    // Any errno without its own case, EACCES among them, reports access_denied.
    default:
        return CasCode::access_denied;
    }
}
