# The fuzz harnesses and the libraries each one tests; shared by the clang
# fuzzing build (fuzz/CMakeLists.txt) and the corpus replay of the ordinary
# build (tests/reliability/CMakeLists.txt).
set(KESTRO_FUZZ_HARNESSES control_file request config pages cover_text send_files print_reader udptl line_link modem_input)
set(KESTRO_FUZZ_LIBS_control_file casmgr_core)
set(KESTRO_FUZZ_LIBS_request casmgr_core)
set(KESTRO_FUZZ_LIBS_config casmgr_core)
set(KESTRO_FUZZ_LIBS_pages kestro_pages)
set(KESTRO_FUZZ_LIBS_cover_text kestro_pages)
set(KESTRO_FUZZ_LIBS_send_files kssend_parts)
set(KESTRO_FUZZ_LIBS_print_reader ksprint_core)
set(KESTRO_FUZZ_LIBS_udptl kestro_t38)
set(KESTRO_FUZZ_LIBS_line_link kestro_line)
set(KESTRO_FUZZ_LIBS_modem_input kestro_modem)
