# The browser build's tests, on the web build that ./web.sh makes beside
# this one (MK3_WEB_BUILD). They run once, in the normal build: the web
# build has no sanitizer form.
set(MK3_WEB_BUILD "" CACHE PATH "The browser build (./web.sh) that the web tests check; empty leaves them out")
if(MK3_WEB_BUILD AND NOT MK3_SANITIZE)
  add_test(NAME web_headless_under_node
    COMMAND /bin/bash ${CMAKE_CURRENT_LIST_DIR}/node_headless_test.sh
      $<TARGET_FILE:mk3> ${MK3_WEB_BUILD}/mk3-node.js ${MK3_DATA_DIR} ${CMAKE_SOURCE_DIR}/tests/sessions)
  set_tests_properties(web_headless_under_node PROPERTIES TIMEOUT 120)
endif()

# The page in Chromium, driven by puppeteer-core (tests/web/package.json,
# installed by tools/setup/install-deps.sh --tests). It plays whole sessions
# in real time, so it runs alone.
if(MK3_WEB_BUILD AND NOT MK3_SANITIZE AND EXISTS /usr/bin/chromium)
  add_test(NAME web_page_in_chromium
    COMMAND node ${CMAKE_CURRENT_LIST_DIR}/browser_test.mjs
      --mk3 $<TARGET_FILE:mk3> --data ${MK3_DATA_DIR} --web ${MK3_WEB_BUILD}
      --session ${CMAKE_SOURCE_DIR}/assets/sessions/demo.txt)
  set_tests_properties(web_page_in_chromium PROPERTIES TIMEOUT 400 RUN_SERIAL TRUE)
endif()
