target_sources(robustness_tests PRIVATE exec/column_list.cpp exec/host_value.cpp exec/parameter_list.cpp
                                        exec/select_list.cpp)
target_link_libraries(robustness_tests PRIVATE version)

# A hang is one of the faults that these tests look for.
set_tests_properties(robustness PROPERTIES TIMEOUT 600)
