// CAS error codes and their texts.
#pragma once

#include "cas_codes.h"

#include <cstdint>
#include <string>

enum class CasMessageTable {
    full,   // the 91 codes of the current table
    early,  // the 57 codes that KSLOG carries: classes 00h-02h, 04h, 0302h, 0303h
};

// "%04X %s": the code and its message, or "<<Undefined>>" for an unknown code.
std::string cas_error_text(std::uint16_t code, CasMessageTable table = CasMessageTable::full);
inline std::string cas_error_text(CasCode code, CasMessageTable table = CasMessageTable::full)
{
    return cas_error_text(cas_value(code), table);
}
