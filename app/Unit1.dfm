object frmMain: TfrmMain
  Left = 0
  Top = 0
  Width = 546
  Height = 381
  Caption = 'Mirevox @MIREVOX_SHORT_VERSION@'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 120
  TextHeight = 16
  object edText: TEdit
    Left = 8
    Top = 96
    Width = 521
    Height = 24
    Hint = 
      'Enter here text for e-mail link (you can include e-mail addresses' +
      ', they won'#39't be visible for spam-bots too)'
    TabOrder = 2
    Text = 'some text here or your e-mail address'
  end
  object edMail: TEdit
    Left = 8
    Top = 48
    Width = 281
    Height = 24
    Hint = 'Enter here your real e-mail address'
    TabOrder = 0
    Text = 'yourname@example.com'
  end
  object Label1: TLabel
    Left = 8
    Top = 32
    Width = 131
    Height = 16
    Caption = 'REAL e-mail address:'
  end
  object Label2: TLabel
    Left = 8
    Top = 80
    Width = 205
    Height = 16
    Caption = 'Text (may contain e-mail address):'
  end
  object btnGenerate: TButton
    Left = 368
    Top = 304
    Width = 161
    Height = 33
    Caption = 'Generate HTML code'
    TabOrder = 3
    OnClick = btnGenerateClick
  end
  object memHTMLCode: TMemo
    Left = 8
    Top = 144
    Width = 521
    Height = 121
    Hint = 'Copy generated HTML code from here'
    ReadOnly = True
    TabOrder = 5
  end
  object Label3: TLabel
    Left = 8
    Top = 128
    Width = 230
    Height = 16
    Caption = 'Generated spam-bot safe HTML code:'
  end
  object cbxAutoCopyToClipboard: TCheckBox
    Left = 8
    Top = 272
    Width = 521
    Height = 17
    Caption = 'Auto copy generated HTML code to clipboard'
    Checked = True
    State = cbChecked
    TabOrder = 4
  end
  object Button1: TButton
    Left = 264
    Top = 304
    Width = 99
    Height = 33
    Caption = 'Exit'
    TabOrder = 6
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 8
    Top = 301
    Width = 99
    Height = 33
    Caption = 'About'
    TabOrder = 7
    OnClick = Button2Click
  end
  object Label4: TLabel
    Left = 296
    Top = 32
    Width = 127
    Height = 16
    Caption = 'Fake e-mail address:'
  end
  object edFakeMail: TEdit
    Left = 296
    Top = 48
    Width = 233
    Height = 24
    Hint = 'Enter here fake e-mail address for spam bot'
    TabOrder = 1
    Text = 'harvest.me@spamtrap.invalid'
  end
  object ThemeManager1: TThemeManager
    Left = 488
    Top = 8
  end
  object Label5: TLabel
    Left = 0
    Top = 0
    Width = 538
    Height = 16
    Cursor = crHandPoint
    Align = alTop
    Alignment = taRightJustify
    Caption = 'click here to visit our web-site at @MIREVOX_HOST@'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clActiveCaption
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label5Click
  end
end
