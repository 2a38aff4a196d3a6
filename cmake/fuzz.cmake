# libFuzzer targets (a build folder configured with clang and -DZANDREL_FUZZ=ON; scripts/fuzz.sh makes
# one). Each target is one harness over a reader of outside input, linked with the layer it reads
# through; its corpus of real files is tests/fuzz/corpus/<target> (or the folder `corpus` beside the
# harness). The whole folder is compiled with the fuzzer's coverage and the sanitizers, so only these
# targets are meant to be built there.
add_custom_target(fuzz_targets)

function(zandrel_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
endfunction()

zandrel_fuzz_target(replies_fuzz SOURCES tests/fuzz/replies_fuzz.cpp LIBS zcore)
zandrel_fuzz_target(options_fuzz SOURCES tests/fuzz/options_fuzz.cpp LIBS zcore)
zandrel_fuzz_target(club_file_fuzz SOURCES tests/fuzz/club_file_fuzz.cpp LIBS zcore)
zandrel_fuzz_target(directory_fuzz SOURCES tests/fuzz/directory_fuzz.cpp LIBS zcore)
zandrel_fuzz_target(install_settings_fuzz SOURCES tests/fuzz/install_settings_fuzz.cpp LIBS zcore)
zandrel_fuzz_target(photo_fuzz SOURCES tests/fuzz/photo_fuzz.cpp online/gui/photo_decode.cpp LIBS Qt6::Gui)
zandrel_fuzz_target(replay_fuzz SOURCES tests/fuzz/replay_fuzz.cpp LIBS zcore)
# The club server's readers of request bodies and targets, compiled straight in: the rest of the server
# (HTTP, databases) is not needed for them.
zandrel_fuzz_target(form_body_fuzz SOURCES tests/fuzz/form_body_fuzz.cpp server/form_body.cpp server/club_requests.cpp LIBS zcore)
zandrel_fuzz_target(field_rules_fuzz SOURCES tests/fuzz/field_rules_fuzz.cpp server/field_rules.cpp server/form_body.cpp LIBS zcore)
zandrel_fuzz_target(picture_path_fuzz SOURCES tests/fuzz/picture_path_fuzz.cpp server/picture_path.cpp server/field_rules.cpp LIBS zcore)
