/*
 * Turns the completion code that SpanDSP's T.30 engine gives at the end of a fax into one of the
 * line_error CAS codes, and gives SpanDSP's own text for the same code. The two functions are
 * independent of each other: the first folds several dozen T.30 codes onto about twenty CAS codes,
 * and the second only forwards to SpanDSP.
 */
#include "line_errors.h"

#include <tiffio.h>
#include <spandsp.h>

std::uint16_t cas_error_from_t30(int completion)
{
    using namespace line_error;
    // Codes are grouped by what the call went through: a cut before a single DIS, or timers T0 and
    // T1 running out, reads as NO_CAPABILITIES. Each DCN that arrives during the call reads as
    // REMOTE_DISCONNECT. Each unacceptable identifier or unsupported resolution or size reads as
    // INCOMPATIBLE.
    switch (completion) {
    case T30_ERR_OK:
        return NONE;
    case T30_ERR_CEDTONE:
    case T30_ERR_T0_EXPIRED:
    case T30_ERR_T1_EXPIRED:
    case T30_ERR_TX_NODIS:
        return NO_CAPABILITIES;
    case T30_ERR_T3_EXPIRED:
        return BOARD_TIMEOUT;
    case T30_ERR_HDLC_CARRIER:
    case T30_ERR_UNEXPECTED:
    case T30_ERR_RX_GOTDCS:
        return LINE_NOISE;
    case T30_ERR_CANNOT_TRAIN:
    case T30_ERR_TX_BADDCS:
    case T30_ERR_RETRYDCN:
        return RETRAIN_LIMIT;
    case T30_ERR_OPER_INT_FAIL:
    case T30_ERR_TX_GOTDCN:
    case T30_ERR_RX_DCNWHY:
    case T30_ERR_RX_DCNDATA:
    case T30_ERR_RX_DCNFAX:
    case T30_ERR_RX_DCNPHD:
    case T30_ERR_RX_DCNRRD:
    case T30_ERR_RX_DCNNORTN:
        return REMOTE_DISCONNECT;
    case T30_ERR_INCOMPATIBLE:
    case T30_ERR_RX_INCAPABLE:
    case T30_ERR_TX_INCAPABLE:
    case T30_ERR_NORESSUPPORT:
    case T30_ERR_NOSIZESUPPORT:
    case T30_ERR_NOPOLL:
    case T30_ERR_IDENT_UNACCEPTABLE:
    case T30_ERR_SUB_UNACCEPTABLE:
    case T30_ERR_SEP_UNACCEPTABLE:
    case T30_ERR_PSA_UNACCEPTABLE:
    case T30_ERR_SID_UNACCEPTABLE:
    case T30_ERR_PWD_UNACCEPTABLE:
    case T30_ERR_TSA_UNACCEPTABLE:
    case T30_ERR_IRA_UNACCEPTABLE:
    case T30_ERR_CIA_UNACCEPTABLE:
    case T30_ERR_ISP_UNACCEPTABLE:
    case T30_ERR_CSA_UNACCEPTABLE:
        return INCOMPATIBLE;
    case T30_ERR_TX_BADPG:
        return DISCONNECTED_AFTER_DATA;
    case T30_ERR_TX_ECMPHD:
    case T30_ERR_TX_INVALRSP:
        return INVALID_RESPONSE;
    case T30_ERR_TX_PHBDEAD:
        return LINE_DEAD;
    case T30_ERR_TX_PHDDEAD:
    case T30_ERR_TX_T5EXP:
        return NO_RESPONSE_AFTER_DATA;
    case T30_ERR_RX_ECMPHD:
    case T30_ERR_RX_INVALCMD:
        return INVALID_COMMAND;
    case T30_ERR_RX_NOCARRIER:
    case T30_ERR_RX_T2EXPD:
    case T30_ERR_RX_T2EXPMPS:
    case T30_ERR_RX_T2EXPRR:
    case T30_ERR_RX_T2EXP:
    case T30_ERR_RX_T2EXPDCN:
        return REMOTE_STOPPED;
    case T30_ERR_RX_NOEOL:
        return SCAN_LINE_TIMEOUT;
    case T30_ERR_RX_NOFAX:
    case T30_ERR_RX_T2EXPFAX:
        return NO_DATA;
    case T30_ERR_FILEERROR:
        return FILE_NOT_FOUND;
    case T30_ERR_NOPAGE:
    case T30_ERR_BADTIFF:
    case T30_ERR_BADPAGE:
    case T30_ERR_BADTAG:
    case T30_ERR_BADTIFFHDR:
        return IMAGE_CORRUPT;
    case T30_ERR_NOMEM:
        return NO_MEMORY;
    case T30_ERR_CALLDROPPED:
        return LINE_DISCONNECTED;
    // Any code not listed here reads as LINE_NOISE, so T30_ERR_OK is the only code mapped to NONE
    // by name.
    default:
        return LINE_NOISE;
    }
}

// The header does not include spandsp.h, so callers get SpanDSP's string through this function
// without depending on SpanDSP.
const char* t30_completion_text(int completion)
{
    return t30_completion_code_to_str(completion);
}
