// Where the fax goes: the phone book, phone files (one send per entry or one
// group send) and list files (a document and a destination per line).
#pragma once

#include "send_context.h"

#include <string>

// Sets the phone number (and the addressee, when -a left it empty) from the
// first phone-book entry whose key begins with the abbreviation.
void look_up_abbreviation(SendContext& context, const std::string& abbreviation);

// Sends the documents to every entry of the phone file; the run's exit
// code (0: every entry was handed to the manager or reported).
int run_phone_file(SendContext& context, const std::string& name);

// Sends each line's document to its destination; the run's exit code.
int run_list_file(SendContext& context, const std::string& name);
