# The crafted JPEGs the decoder's entry replays are written with libjpeg's writer.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(test_fuzz PRIVATE PkgConfig::LIBJPEG)
