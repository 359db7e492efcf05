// placeholder until the first game module lands
