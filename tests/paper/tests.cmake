# The designer tests open the sample templates made at build time.
add_dependencies(test_paper sample_templates)
# The phone photo tests make their large photos row by row with libjpeg's writer.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(test_paper PRIVATE PkgConfig::LIBJPEG)
