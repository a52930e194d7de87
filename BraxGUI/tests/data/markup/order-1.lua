Order = Order .. 'file1,'
