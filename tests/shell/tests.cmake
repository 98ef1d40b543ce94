# The shell's tests read the picture library and the sample templates staged beside
# the executable at build time (tools/CMakeLists.txt).
add_dependencies(test_shell piclib)
add_dependencies(test_shell sample_templates)
