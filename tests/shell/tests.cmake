# The shell's tests read the sample templates written at build time.
if(TARGET sample_templates)
  add_dependencies(test_shell sample_templates)
endif()
