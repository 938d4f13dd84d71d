-- The sprite frame of bench_window in LÖVE: 5,000 rotated 16 x 16 quads a frame from one texture
-- or two alternating, or the empty frame (clear and present). Prints the same line as
-- bench_window after the measured run (a warm-up second first).
--
--   love bench/window/love one|two|empty [seconds]

local kWidth, kHeight, kSprites = 640, 360, 5000

local function makeImage(r, g, b)
    local data = love.image.newImageData(16, 16)
    data:mapPixel(function(x, y)
        if x == 0 or y == 0 or x == 15 or y == 15 then return r / 2, g / 2, b / 2, 1 end
        return r, g, b, 1
    end)
    return love.graphics.newImage(data)
end

-- The same pseudo-random scatter as bench_window (32-bit linear congruential steps).
local function placements()
    local list, seed = {}, 12345
    local function nextValue()
        seed = (seed * 1103515245 + 12345) % 4294967296
        return math.floor(seed / 256) % 65536 / 65536
    end
    for i = 1, kSprites do
        local x = nextValue() * kWidth
        local y = nextValue() * kHeight
        local spin = nextValue() * 6.2831853
        list[i] = {x, y, spin}
    end
    return list
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local mode = args[1] or "one"
    local seconds = tonumber(args[2] or "5")
    love.graphics.setDefaultFilter("nearest", "nearest")
    local images = {makeImage(224 / 255, 64 / 255, 64 / 255), makeImage(64 / 255, 160 / 255, 224 / 255)}
    local sprites = placements()
    local perFrame = mode == "empty" and 0 or kSprites
    local textures = mode == "two" and 2 or 1
    local draw = love.graphics.draw
    local frame, frames, drawCalls, lastDrawCalls = 0, 0, 0, 0
    local start = love.timer.getTime()
    local measuring = false
    return function()
        local now = love.timer.getTime()
        if not measuring and now - start >= 1 then
            measuring, start, frames, drawCalls = true, now, 0, 0
        elseif measuring and now - start >= seconds then
            local elapsed = now - start
            print(string.format("mode %s frames %d seconds %.3f fps %.1f sprites/s %.0f draws/frame %.1f", mode,
                frames, elapsed, frames / elapsed, frames * perFrame / elapsed, drawCalls / math.max(frames, 1)))
            io.stdout:flush()
            return 0
        end
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        love.graphics.origin()
        love.graphics.clear(32 / 255, 32 / 255, 32 / 255, 1)
        local t = frame * 0.02
        for i = 1, perFrame do
            local s = sprites[i]
            draw(images[(i - 1) % textures + 1], s[1], s[2], s[3] + t, 1, 1, 8, 8)
        end
        -- The draw calls of a frame, sampled now and then (the stats make a table each call).
        if frame % 64 == 0 then lastDrawCalls = love.graphics.getStats().drawcalls end
        love.graphics.present()
        drawCalls = drawCalls + lastDrawCalls
        frame, frames = frame + 1, frames + 1
    end
end
