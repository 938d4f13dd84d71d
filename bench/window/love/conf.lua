-- The LÖVE side of the sprite-frame comparison: a 640 x 360 window with vsync off.
function love.conf(t)
    t.window.title = "bench_window (LOVE)"
    t.window.width = 640
    t.window.height = 360
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
