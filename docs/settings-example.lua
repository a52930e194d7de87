-- Engine settings of your own. Copy this file to a place of your own (the
-- build never writes there), uncomment what you need and start the game with
--   bash scripts/play --config <the copy's full path>
-- Every setting left out keeps the engine's built-in value.

-- No GPU? On Mesa's software rasteriser (llvmpipe) anisotropic filtering
-- nearly doubles each frame's time and can stall frames for seconds.
-- Display.Textures.Anisotropy = 1

-- Not settings of this file:
-- * The window's size. The game sets its client area to 1280 x 720 as it
--   starts, so Display.Width and Display.Height change nothing that lasts.
-- * The field of view. Display.FOV is read by nothing; the game's is
--   Game.Display.FOV in configs/game.lua in the data folder (90 shows a
--   picture 45 degrees high). The game reads it as it starts; F5 reads the
--   file again, and a new field of view shows from the window's next change
--   of size. The build replaces its copy of that file whenever
--   data/configs/game.lua is newer: keep a lasting change there (the README
--   says more).
