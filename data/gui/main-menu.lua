-- The menu's buttons reach the game through its table Game.
function StartPressed()
    Game.Start()
end

function ExitPressed()
    Game.Exit()
end
