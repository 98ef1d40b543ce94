# The database batch tests read codes off rendered cards with zxing-cpp.
target_sources(test_batch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/codes/zxingdecode.cpp)
target_link_libraries(test_batch PRIVATE zxing_utf8)
# The manual batch tests print through the paper designer's print command.
target_link_libraries(test_batch PRIVATE paper)
