# The menu tune, rendered once at build time through FluidSynth with the sound font the game would use
# live, into an Ogg Vorbis stream that the game loops (unpacked below): nothing synthesises while the menu
# is shown (the live synthesizer held the sound font's 14 MB and most of the program's idle processor
# time). The MIDI file stays a resource: the game still writes it out at start, and plays it live where no
# rendered tune is.
pkg_check_modules(TUNE_RENDER REQUIRED IMPORTED_TARGET fluidsynth vorbisenc vorbis ogg)
add_executable(render_tune audio/render/render_tune.cpp)
target_link_libraries(render_tune PRIVATE PkgConfig::TUNE_RENDER)
set_target_properties(render_tune PROPERTIES AUTOMOC OFF)

# TimGM6mb is the font the installation brings and that the system's default-GM name points at.
set(ZANDREL_TUNE_SOUND_FONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
  "The General MIDI sound font the menu tune is rendered with")
set(ZANDREL_TUNE_MIDI ${CMAKE_SOURCE_DIR}/resources/music/MidiSong.mid)
# Beside the program, where a portable copy finds what it ships.
set(ZANDREL_TUNE_STREAM ${CMAKE_BINARY_DIR}/MidiSong.ogg)
add_custom_command(OUTPUT ${ZANDREL_TUNE_STREAM}
  COMMAND render_tune ${ZANDREL_TUNE_SOUND_FONT} ${ZANDREL_TUNE_MIDI} ${ZANDREL_TUNE_STREAM}
  DEPENDS render_tune ${ZANDREL_TUNE_MIDI} ${ZANDREL_TUNE_SOUND_FONT}
  COMMENT "Rendering the menu tune")
# What the game plays: the stream's samples unpacked into a WAV file (17 MB instead of 2), so that playing
# copies them instead of decoding; read from the file a little at a time, they cost no memory.
pkg_check_modules(TUNE_UNPACK REQUIRED IMPORTED_TARGET vorbisfile)
add_executable(unpack_tune audio/render/unpack_tune.cpp)
target_link_libraries(unpack_tune PRIVATE PkgConfig::TUNE_UNPACK)
target_include_directories(unpack_tune PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(unpack_tune PROPERTIES AUTOMOC OFF)
set(ZANDREL_TUNE_SAMPLES ${CMAKE_BINARY_DIR}/MidiSong.wav)
add_custom_command(OUTPUT ${ZANDREL_TUNE_SAMPLES}
  COMMAND unpack_tune ${ZANDREL_TUNE_STREAM} ${ZANDREL_TUNE_SAMPLES}
  DEPENDS unpack_tune ${ZANDREL_TUNE_STREAM}
  COMMENT "Unpacking the menu tune")
add_custom_target(zandrel-tune ALL DEPENDS ${ZANDREL_TUNE_STREAM} ${ZANDREL_TUNE_SAMPLES})
add_dependencies(zandrel zandrel-tune)
install(FILES ${ZANDREL_TUNE_SAMPLES} DESTINATION ${ZANDREL_INSTALL_GAME_DATADIR} COMPONENT game)
