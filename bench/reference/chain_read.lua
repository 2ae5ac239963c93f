-- The object-model benchmark's reads done with Lua metatables (__index chains).
-- Prints one line per case: name and nanoseconds per operation (best of five runs), the empty
-- loop subtracted.

local N = 20000000

-- An instance whose chain holds `depth` class tables; the root holds the field and the method.
local function chainInstance(depth)
  local classes = {}
  for i = 1, depth do
    local c = {}
    c.__index = c
    classes[i] = c
  end
  for i = 1, depth - 1 do setmetatable(classes[i + 1], classes[i]) end
  classes[1].f = 1.5
  classes[1].m = function(self) return 1 end
  return setmetatable({ own = 2.5 }, classes[depth])
end

local function seconds(body)
  local best = math.huge
  for _ = 1, 5 do
    local t0 = os.clock()
    body()
    best = math.min(best, os.clock() - t0)
  end
  return best
end

local empty = seconds(function()
  local v
  for _ = 1, N do v = _ end
  return v
end)

local function report(name, body)
  local ns = (seconds(body) - empty) / N * 1e9
  print(string.format("%s %.2f", name, math.max(ns, 0)))
end

local function readCase(name, obj)
  report(name, function()
    local v
    for _ = 1, N do v = obj.f end
    return v
  end)
end

local one, two, three = chainInstance(1), chainInstance(2), chainInstance(3)
report("BM_OwnFieldRead", function()
  local v
  for _ = 1, N do v = one.own end
  return v
end)
readCase("BM_ClassFieldRead/2", two)
readCase("BM_ClassFieldRead/3", three)
report("BM_MethodCall/3", function()
  local v
  for _ = 1, N do v = three:m() end
  return v
end)
report("BM_AbsentKeyRead", function()
  local v
  for _ = 1, N do v = three.absent end
  return v
end)
