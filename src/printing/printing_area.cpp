// printing area
