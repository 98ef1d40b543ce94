# The designer tests open the sample templates made at build time.
if(TARGET sample_templates)
  add_dependencies(test_paper sample_templates)
endif()
