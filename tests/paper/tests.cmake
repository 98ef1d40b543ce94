# The designer tests open the sample templates made at build time.
add_dependencies(test_paper sample_templates)
