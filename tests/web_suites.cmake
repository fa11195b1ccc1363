# The suites the browser build runs under node (tests/CMakeLists.txt includes this in a
# browser build). Each filter leaves out what the browser's C library or node cannot do,
# with the reason beside it.
vizido_test(base vizido_base)
vizido_test(forms vizido_forms)
vizido_test(platform vizido_platform)
vizido_test(data vizido_data)
vizido_test(render vizido_render)
vizido_test(script vizido_fake_host)
vizido_test(scene vizido_headless_run vizido_fake_host)
vizido_test(app vizido_headless_run vizido_fake_host)
