# The tests of the whole program: every window of every subsystem, and the built
# program itself, started as a user starts it and driven from inside by a library
# loaded ahead of it (tests/app/drive).
add_library(carddrive SHARED ${CMAKE_CURRENT_SOURCE_DIR}/app/drive/carddrive.cpp)
target_link_libraries(carddrive PRIVATE Qt6::Widgets)
add_dependencies(test_app carddesigner carddrive sample_templates)
target_compile_definitions(test_app PRIVATE CARD_PROGRAM="$<TARGET_FILE:carddesigner>"
  CARD_DRIVER="$<TARGET_FILE:carddrive>")

# The program ending with work under way, started by test_ending.cpp.
add_executable(endprobe ${CMAKE_CURRENT_SOURCE_DIR}/app/end/endprobe.cpp)
target_link_libraries(endprobe PRIVATE shell)
add_dependencies(test_app endprobe)
target_compile_definitions(test_app PRIVATE CARD_END_PROBE="$<TARGET_FILE:endprobe>")
