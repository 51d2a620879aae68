# Wine takes the ANSI code page from the locale.
set_tests_properties(exec PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
add_test(NAME exec_code_page_932 COMMAND exec_tests --gtest_brief=1 --gtest_filter=BlobText.*)
set_tests_properties(exec_code_page_932 PROPERTIES ENVIRONMENT "LC_ALL=ja_JP.UTF-8;EXPECTED_CODE_PAGE=932")
