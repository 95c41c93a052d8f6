/*
 * Turns a CAS error code into the one-line text the tools print: four hex digits of the code, a
 * space, then its message. The messages sit in one ascending table that is walked linearly up to a
 * sentinel entry. The early-table option does not use a second list. It filters the same table by
 * error class (the code's high byte), so a code the full table knows but the early set lacks
 * prints as undefined.
 */
#include "cas_errors.h"

#include <cstdio>

namespace {

// One table row; code is an int rather than a uint16 so that the end marker can be -1, a value no
// 16-bit code can equal.
struct CasMessage {
    int code;
    const char* text;
};

// Ascending by code, ended by the entry with code -1.
constexpr CasMessage CAS_MESSAGES[] = {
    { 0x0000, "No error" },
    { 0x0002, "Image file is corrupt" },
    { 0x0003, "File was sent but it might contain errors" },
    { 0x0004, "Received data lost" },
    { 0x0005, "Invalid or missing logo file" },
    { 0x0006, "File name doesn't match NSF header" },
    { 0x0007, "File size doesn't match NSF header" },
    { 0x0101, "Invalid function number" },
    { 0x0105, "Access denied" },
    { 0x0106, "Invalid handle" },
    { 0x0200, "Multiplex handler failed" },
    { 0x0201, "Unknown command (bad function number)" },
    { 0x0202, "Event not found (bad event handle)" },
    { 0x0203, "Attempted to Find Next before Find First" },
    { 0x0204, "No more events" },
    { 0x0207, "Invalid Queue type (bad Queue number)" },
    { 0x0208, "Bad Control File" },
    { 0x0209, "Fax board is busy" },
    { 0x020A, "Invalid CCAM (CASMGR) parameter" },
    { 0x020B, "Can't uninstall the Resident Manager" },
    { 0x020C, "File already exists" },
    { 0x0280, "Unknown task type (not a Send or Poll event)" },
    { 0x0281, "Bad phone number" },
    { 0x0282, "Bad PCX file header" },
    { 0x0283, "Unexpected end of file" },
    { 0x0284, "Phone line disconnected during event" },
    { 0x0285, "Exceeded maxiumum dialing retries" },
    { 0x0286, "No files specified for Send event" },
    { 0x0287, "Fax board timeout" },
    { 0x0288, "Received more than 1023 (maximum) pages of data" },
    { 0x0289, "Manual connect posted too long ago" },
    { 0x028A, "Fax board command set error" },
    { 0x028B, "Bad NSF header file" },
    { 0x0302, "File not found" },
    { 0x0303, "Path not found" },
    { 0x0304, "Too many open files" },
    { 0x0305, "Access denied" },
    { 0x0308, "Insufficient memory" },
    { 0x030F, "Invalid drive" },
    { 0x0313, "Disk is write-protected" },
    { 0x0315, "Drive not ready" },
    { 0x0401, "Remote unit not Group 3 compatible" },
    { 0x0402, "Remote unit didn't send its capabilities" },
    { 0x0403, "Remote unit requested disconnect" },
    { 0x0404, "Remote unit isn't capable of file transfers" },
    { 0x0405, "Exceeded retrain or fax resend limit" },
    { 0x0406, "Line noise or local/remote unit don't agree" },
    { 0x0407, "Remote unit disconnected after receiving data" },
    { 0x0408, "No response from remote unit after sending data" },
    { 0x0409, "Capabilities of remote unit aren't compatible" },
    { 0x040A, "No dial tone - check phone line and cord" },
    { 0x040B, "Invalid response from remote unit after sending" },
    { 0x040D, "Phone line dead or remote unit disconnected" },
    { 0x040E, "Timeout while waiting for secondary dial tone" },
    { 0x0411, "Invalid command from remote after receiving data" },
    { 0x0415, "Tried to receive from incompatible hardware" },
    { 0x041F, "Unexpected end of file while receiving" },
    { 0x045C, "Received data overflowed input buffer" },
    { 0x045D, "Remote hardware unexpectedly stopped sending" },
    { 0x045E, "Remote didn't send any data" },
    { 0x045F, "Remote took too long to send fax scan line" },
    { 0x0463, "Can't get through to remote unit" },
    { 0x0464, "User canceled event" },
    { 0x0500, "Tried to send while in graphics mode" },
    { 0x0501, "Insufficient disk space" },
    { 0x0502, "Internal buffer overflow" },
    { 0x0601, "Server access denied" },
    { 0x0602, "Server not responding" },
    { 0x0603, "Server not found" },
    { 0x0604, "Network communications error" },
    { 0x0605, "Server disk full" },
    { 0x0606, "Server DOS error" },
    { 0x0607, "Username not found" },
    { 0x0608, "Incorrect password" },
    { 0x0609, "Username already exists" },
    { 0x060A, "Network listen failed" },
    { 0x060B, "Network advertise failed" },
    { 0x060C, "Server login failed" },
    { 0x060D, "Server event aborted" },
    { 0x060E, "Session timeout" },
    { 0x060F, "Supervisor deleted event" },
    { 0x0612, "Event not sent to server before timeout" },
    { 0x0781, "Internal EMS error" },
    { 0x07CF, "Disk full during file conversion" },
    { 0x07D0, "Internal RAM error" },
    { 0x07D1, "Conversion aborted by command" },
    { 0x07D2, "Error accessing PCX include file" },
    { 0x07D3, "Error in PCX include file" },
    { 0x07DC, "Too many errors in data file" },
    { 0x07DD, "Too many pages in data file" },
    { 0x07DE, "No paper movement commands in data file" },
    { -1, "" },
};

// KSLOG's earlier table lacks classes 05h to 07h and most of class 03h.
bool in_early_table(int code)
{
    // The high byte is the error class: 0x0283 gives class 0x02 and is kept, while 0x0305 gives
    // class 0x03, is neither listed path code, and so counts as outside the early table.
    int error_class = code >> 8;
    return error_class == 0x00 || error_class == 0x01 || error_class == 0x02 || error_class == 0x04
        || code == cas_value(CasCode::file_not_found) || code == cas_value(CasCode::path_not_found);
}

} // namespace

std::string cas_error_text(std::uint16_t code, CasMessageTable table)
{
    // Stays the undefined text when the code is absent, and also when the early table is asked for
    // and the entry lies outside it.
    const char* message = "<<Undefined>>";
    // The sentinel ends the walk before any comparison, so an unknown code such as 0xFFFF stops
    // there with the undefined text.
    for (const CasMessage* entry = CAS_MESSAGES; entry->code != -1; ++entry) {
        if (entry->code == code) {
            if (table == CasMessageTable::full || in_early_table(entry->code))
                message = entry->text;
            // Each code appears once in the table, so the first match settles the result either
            // way.
            break;
        }
    }
    // Five characters of code and space plus the longest message fit well within 70; snprintf
    // would cut anything longer to 69 characters rather than overrun.
    char text[70];
    // Example: code 0x0204 in either table gives "0204 No more events"; the code is printed even
    // when the message is undefined.
    std::snprintf(text, sizeof text, "%04X %s", static_cast<unsigned>(code), message);
    return text;
}
