# The codes tests check our QR and Code 39 pictures with a decoder we did not write
# (zxing-cpp) and compare Code 39 module rows with the zint command-line tool.
target_link_libraries(test_codes PRIVATE zxing_utf8)
