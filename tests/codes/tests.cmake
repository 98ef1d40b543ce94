# The codes tests check our QR and Code 39 pictures with a decoder we did not write
# (zxing-cpp) and compare Code 39 module rows with the zint command-line tool.
find_package(ZXing QUIET CONFIG)
if(TARGET ZXing::ZXing)
  target_link_libraries(test_codes PRIVATE ZXing::ZXing)
else()
  pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
  target_link_libraries(test_codes PRIVATE PkgConfig::ZXING)
endif()
# Result::text() as UTF-8.
target_compile_definitions(test_codes PRIVATE ZX_USE_UTF8)
