# The PNG row reader's tests write their pictures with libpng's writer.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(test_platform PRIVATE PkgConfig::LIBPNG)
# The GIF walk's tests code their tightest pictures with giflib's encoder.
find_package(GIF REQUIRED)
target_link_libraries(test_platform PRIVATE GIF::GIF)
# The decoder's photo tests make their large photos row by row with libjpeg's writer.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(test_platform PRIVATE PkgConfig::LIBJPEG)
# The decoder's drawing tests hold sizes against Qt's SVG renderer and write svgz
# drawings with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(test_platform PRIVATE Qt6::Svg ZLIB::ZLIB)
# The TIFF, WebP and ICO readers' tests write their pictures with libtiff's and
# libwebp's own encoders and hold the decodes against those libraries' own.
pkg_check_modules(TESTLIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(TESTLIBWEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
target_link_libraries(test_platform PRIVATE PkgConfig::TESTLIBTIFF PkgConfig::TESTLIBWEBP)
