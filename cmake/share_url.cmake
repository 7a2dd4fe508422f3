# The published page's address, for the session links that the program and
# its page make: a link is this address followed by "#s=" and the session.
# Set it at configure time where the page is put on the web, in both trees
# (cmake --preset native -DMK3_SHARE_URL=https://...; the same for the
# preset web, whose page makes links too). Left empty (the default: the
# project names no published address), a served page links to its own
# address, and the program and a page opened from disk give the part of
# the link from "#s=", which plays in mk3's page wherever that is.
set(MK3_SHARE_URL "" CACHE STRING
  "The published page's web address that session links lead to (empty: none; links are then the part from #s=)")
if(MK3_SHARE_URL AND NOT MK3_SHARE_URL MATCHES "^https?://[^ #]+$")
  message(FATAL_ERROR "MK3_SHARE_URL \"${MK3_SHARE_URL}\" is not an http(s) address without a fragment")
endif()
