// Documents into fax pages, each kind by its own reader.
#pragma once

#include "pages.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class DocumentKind { empty, pdf, postscript, tiff, png, jpeg, gif, bmp, pcx, dcx, pcl, text, unknown };

// The kind of a document by its first bytes, never by its name.
DocumentKind identify_document(std::span<const std::uint8_t> head);
const char* document_kind_name(DocumentKind kind);

struct ConversionSettings {
    FaxResolution resolution = FaxResolution::fine;
    PaperSize paper = PaperSize::letter;
    TextLayout text;  // its resolution follows `resolution`
};

// The pages of the document at path in fax geometry, or why there are none.
PageResult<std::vector<Bitmap>> convert_document(const std::string& path, const ConversionSettings& settings);
