// registers area
