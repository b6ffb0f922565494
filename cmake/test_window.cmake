# test_window: key table, rendering and scaling, and the platform on SDL's
# offscreen video driver.
target_link_libraries(test_window PRIVATE terrix_window)
