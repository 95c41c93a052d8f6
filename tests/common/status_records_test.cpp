/*
 * Checks that the status and configuration records survive their encode and decode functions and
 * keep their field bounds. Hardware status packs two three-bit fields, event status and external
 * data carry texts, and overlong texts are cut. The config file test chains edits on one buffer:
 * config_with_log_limit, then config_with_ring_count. Each edit must keep the file size, the bytes
 * after the block and the other edit's field. config_of_file reads the block back and gives an
 * empty result for a file that is too short.
 */
#include "manager_config.h"
#include "status_records.h"

#include <gtest/gtest.h>

// What the manager encodes, every board kind's decoder reads back.
TEST(HardwareStatus, EveryBoardKindReadsWhatTheManagerWrites)
{
    for (char kind : { 'A', 'B', 'D' }) {
        SCOPED_TRACE(kind);
        // Aggregate order is board_kind, action, speed_code, as the checks below confirm.
        HardwareStatus status { kind, 5, 7 };
        HardwareStatus read = decode_hardware_status(encode_hardware_status(status));
        EXPECT_EQ(read.board_kind, kind);
        EXPECT_EQ(read.action, 5);
        EXPECT_EQ(read.speed_code, 7);
        // Speed code 7 maps to 9600 for each board kind, so the decoder keeps the board kind apart
        // from the speed table.
        EXPECT_EQ(line_speed_from_code(read.speed_code), 9600);
    }
    // Values outside three bits are cut, never spilled into the other field.
    HardwareStatus wide = decode_hardware_status(encode_hardware_status({ 'B', 0xFF, 0x0C }));
    // 0xFF keeps only its low three bits, 7.
    EXPECT_EQ(wide.action, 7);
    // 0x0C is binary 1100: the low three bits give 4, and the fourth bit is dropped rather than
    // carried into action.
    EXPECT_EQ(wide.speed_code, 4);
}

TEST(EventStatus, CarriesTheHeaderAndTheCurrentFile)
{
    EventStatus status;
    status.header.event_type = EVENT_RECEIVE;
    status.header.station_id = "REMOTE";
    status.header.connect_minutes = 3;
    status.current_file.file_path = "/cas/RECEIVED/F.DCX";
    EventStatusBytes bytes = encode_event_status(status);
    // Checks raw offsets as well as the round trip, so moving either field fails here even when
    // encode and decode still agree.
    EXPECT_EQ(bytes[218], 'R');
    EXPECT_EQ(bytes[CONTROL_HEADER_SIZE + 15], '/');
    EventStatus read = decode_event_status(bytes);
    EXPECT_EQ(read.header.station_id, "REMOTE");
    EXPECT_EQ(read.header.connect_minutes, 3);
    EXPECT_EQ(read.current_file.file_path, "/cas/RECEIVED/F.DCX");
}

TEST(ExternalData, RoundTripsAndCutsLongTexts)
{
    ExternalData data { 1, 2, "/var/spool/kestro/", "LOGO.PCX", "Sender", std::string(200, 'c') };
    ExternalData read = decode_external_data(encode_external_data(data));
    EXPECT_EQ(read.version_minor, 2);
    EXPECT_EQ(read.cas_directory, "/var/spool/kestro/");
    EXPECT_EQ(read.default_logo, "LOGO.PCX");
    // The 200-character id comes back as its first 127 characters.
    EXPECT_EQ(read.ccitt_id, std::string(127, 'c'));
}

// KSLOG and the manager change one field each; neither may lose the other's
// change or the bytes after the block.
TEST(ManagerConfigFile, EachChangeKeepsEveryOtherByte)
{
    ManagerConfig config;
    config.default_sender = "Office";
    config.ring_count = 1;
    ConfigBlock block = encode_config(config);
    std::vector<std::uint8_t> file(block.begin(), block.end());
    // Two extra bytes after the block, which every edit must leave untouched.
    file.insert(file.end(), { 'x', 'y' });

    std::vector<std::uint8_t> limited = config_with_log_limit(file, 250);
    ASSERT_EQ(limited.size(), file.size());
    EXPECT_EQ(limited[CONFIG_SIZE], 'x');
    EXPECT_EQ(config_of_file(limited)->log_limit, 250);

    ManagerConfig rings = config;
    rings.ring_count = 4;
    // The block carries the magic, so only the ring count is copied and the sender stays "Office".
    rings.default_sender = "not written";
    std::vector<std::uint8_t> answered = config_with_ring_count(limited, rings);
    ManagerConfig read = *config_of_file(answered);
    EXPECT_EQ(read.ring_count, 4);
    EXPECT_EQ(read.log_limit, 250);
    EXPECT_EQ(read.default_sender, "Office");
    EXPECT_EQ(answered[CONFIG_SIZE + 1], 'y');

    // A block without the magic gets the settings, the log limit stays.
    std::vector<std::uint8_t> foreign(CONFIG_SIZE, 0);
    // An all-zero block with one byte set, which config_of_file reads as the log limit of 200.
    foreign[574] = 200;
    ManagerConfig rewritten = *config_of_file(config_with_ring_count(foreign, rings));
    EXPECT_EQ(rewritten.default_sender, "not written");
    EXPECT_EQ(rewritten.log_limit, 200);
    EXPECT_EQ(rewritten.ring_count, 4);

    // A file one byte shorter than the block gives an empty result.
    EXPECT_FALSE(config_of_file(std::vector<std::uint8_t>(CONFIG_SIZE - 1)));
    // An empty file is grown to a whole block.
    EXPECT_EQ(config_with_ring_count({}, rings).size(), CONFIG_SIZE);
}
