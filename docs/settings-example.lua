-- Engine settings of your own. Copy this file to a place of your own (the
-- build never writes there), uncomment what you need and start the game with
--   bash scripts/play --config <the copy's full path>
-- Every setting left out keeps the engine's built-in value.

-- No GPU? On Mesa's software rasteriser (llvmpipe) anisotropic filtering
-- nearly doubles each frame's time and can stall frames for seconds.
-- Display.Textures.Anisotropy = 1

-- The window's size and the field of view.
-- Display.Width = 1280
-- Display.Height = 720
-- Display.FOV = 90
